#include "console/terminal_screen.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "text/codeset_table.h"

namespace velmorin::console {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr unsigned char kDelete = 0x7F;

using GlyphTable = std::array<std::string, 256>;

// What the terminal is sent to show byte `b`. A terminal acts on control bytes instead of
// showing them, and ignores NUL, so neither may reach it: the cursor would not be where the
// screen model has it.
std::string GlyphOf(unsigned char b, text::TextEncoding encoding) {
  if (b == 0) return " ";
  switch (encoding) {
    case text::TextEncoding::kUtf8:
      return text::Cp437ToUtf8(std::string(1, static_cast<char>(b)));
    case text::TextEncoding::kCodeset:
      return text::LocaleCodesetTable().Shown(b);
    case text::TextEncoding::kCp437:
      break;
  }
  if (b < 0x20 || b == kDelete) return "?";
  return std::string(1, static_cast<char>(b));
}

GlyphTable BuildGlyphs(text::TextEncoding encoding) {
  GlyphTable glyphs;
  for (std::size_t b = 0; b < glyphs.size(); ++b) {
    glyphs[b] = GlyphOf(static_cast<unsigned char>(b), encoding);
  }
  return glyphs;
}

const GlyphTable& GlyphsFor(text::TextEncoding encoding) {
  static const GlyphTable kUtf8 = BuildGlyphs(text::TextEncoding::kUtf8);
  static const GlyphTable kRaw = BuildGlyphs(text::TextEncoding::kCp437);
  switch (encoding) {
    case text::TextEncoding::kUtf8:
      return kUtf8;
    case text::TextEncoding::kCodeset: {
      static const GlyphTable kCodeset = BuildGlyphs(text::TextEncoding::kCodeset);
      return kCodeset;
    }
    case text::TextEncoding::kCp437:
      break;
  }
  return kRaw;
}

std::size_t Index(int column) {
  return static_cast<std::size_t>(column - 1);
}

}  // namespace

TerminalScreen::TerminalScreen(text::TextEncoding encoding, int height, const CursorPosition* start,
                               TerminalControls controls)
    : glyphs_(GlyphsFor(encoding)),
      controls_(std::move(controls)),
      height_(std::max(height, 1)),
      row_(start != nullptr ? std::clamp(start->row, 1, height_) : 1),
      column_(start != nullptr ? std::clamp(start->column, 1, kColumns + 1) : 1),
      terminal_column_(start != nullptr ? column_ : kUnknownColumn) {
  cells_.fill(' ');
}

void TerminalScreen::MoveTo(int column) {
  column_ = std::clamp(column, 1, kColumns);
}

void TerminalScreen::Print(std::string_view text, bool end_line) {
  for (char b : text) {
    if (column_ > kColumns) NextRow();
    const std::size_t i = Index(column_);
    if (!written_[i] || cells_[i] != b) {
      cells_[i] = b;
      written_.set(i);
      dirty_.set(i);
    }
    ++column_;
  }
  if (end_line) {
    NextRow();
  } else {
    FlushRow();
  }
}

void TerminalScreen::PlaceCursor() {
  FlushRow();
  if (column_ <= kColumns) {
    MoveTerminalCursor(column_);
  } else if (terminal_column_ != column_) {
    // Just after column 80 the terminal's cursor gets only by writing column 80.
    MoveTerminalCursor(kColumns);
    if (written_[Index(kColumns)]) AppendCell(kColumns);
  }
  if (cursor_wanted_ && !cursor_sent_) {
    output_ += controls_.show_cursor;
    cursor_sent_ = true;
  }
}

void TerminalScreen::ShowCursor() {
  cursor_wanted_ = true;
  PlaceCursor();
}

void TerminalScreen::Bell() {
  output_ += controls_.bell;
}

void TerminalScreen::Locate(const CursorPosition& reported) {
  row_ = std::clamp(reported.row, 1, height_);
  terminal_column_ = std::clamp(reported.column, 1, kColumns + 1);
}

void TerminalScreen::Forget() {
  dirty_ = written_;
  terminal_column_ = kUnknownColumn;
  cursor_sent_ = false;
}

std::string TerminalScreen::TakeOutput() {
  return std::exchange(output_, {});
}

// Cells in column order: each dirty cell costs its glyph, and a cursor move only where the
// cells between are unchanged.
void TerminalScreen::FlushRow() {
  if (dirty_.none()) return;
  for (int column = 1; column <= kColumns; ++column) {
    if (!dirty_[Index(column)]) continue;
    MoveTerminalCursor(column);
    AppendCell(column);
  }
}

// The row is drawn before the cursor leaves it. The new row's cells are unknown: it may be a
// row that the terminal showed before the program started.
void TerminalScreen::NextRow() {
  FlushRow();
  output_ += kLineEnd;
  terminal_column_ = 1;
  column_ = 1;
  row_ = std::min(row_ + 1, height_);
  cells_.fill(' ');
  written_.reset();
}

void TerminalScreen::MoveTerminalCursor(int column) {
  if (terminal_column_ == column) return;
  output_ += controls_.to_column[static_cast<std::size_t>(column)];
  terminal_column_ = column;
}

void TerminalScreen::AppendCell(int column) {
  const std::size_t i = Index(column);
  output_ += glyphs_[static_cast<unsigned char>(cells_[i])];
  dirty_.reset(i);
  terminal_column_ = column + 1;
}

}  // namespace velmorin::console
