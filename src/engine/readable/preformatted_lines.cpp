/*
 * Cuts preformatted text into lines as it arrives. Text sorts its input into runs of plain ASCII,
 * line feeds, tabs and longer characters, and the Hold methods gather what is shown in line_.
 * Begin puts the indent or the waiting marker in front once a line gets its first character, and
 * EndLine chooses how the line is written. Start resets the line and forgets any marker, so
 * SetMarker has to come after it.
 */
#include "engine/readable/preformatted_lines.h"

#include <algorithm>

#include "text/utf8.h"

namespace velmorin::readable {
namespace {

constexpr unsigned kTabStop = 8;

// Bytes that end a run of plain ASCII text: controls (the line feed and the tab among them)
// and the bytes of other characters.
bool IsPlainAscii(unsigned char b) {
  return b >= 0x20 && b < 0x7F;
}

}  // namespace

void PreformattedLines::Start(int indent, bool centred) {
  indent_ = indent;
  centred_ = centred;
  line_.clear();
  begun_ = false;
  pieced_ = false;
  column_ = 0;
  marker_.clear();
  marker_columns_ = -1;
}

void PreformattedLines::Text(std::string_view utf8) {
  const char* p = utf8.data();
  const char* const end = p + utf8.size();
  while (p < end) {
    const auto b = static_cast<unsigned char>(*p);
    if (IsPlainAscii(b)) {
      const char* q = p + 1;
      while (q < end && IsPlainAscii(static_cast<unsigned char>(*q))) ++q;
      HoldAscii(p, static_cast<std::size_t>(q - p));
      p = q;
    } else if (b == '\n') {
      EndLine();
      ++p;
    } else if (b == '\t') {
      // At column 3 this adds 5 spaces, at column 8 a full 8: a tab is never empty and never needs
      // more than the literal holds.
      HoldAscii("        ", kTabStop - column_ % kTabStop);
      ++p;
    } else if (b < 0x80) {
      ++p;  // another control character
    } else {
      p = TakeCharacter(p, end);
    }
  }
}

void PreformattedLines::EndLine() {
  // Asked before begun_, which stays true on a pieced line: such a line is finished as pieces and
  // is not centred.
  if (pieced_) {
    lines_.WritePiece(line_);
    lines_.EndPiecedLine();
  } else if (begun_) {
    // Centred, the line keeps the spaces it begins with: only the block's indent gives way.
    lines_.Write(line_, prefix_columns_ + static_cast<int>(column_), centred_, {}, prefix_spaces_);
  } else {
    lines_.WriteKeptEmpty();
  }
  line_.clear();
  begun_ = false;
  pieced_ = false;
  column_ = 0;
}

void PreformattedLines::Finish() {
  if (begun_ || pieced_) EndLine();
}

void PreformattedLines::HoldAscii(const char* p, std::size_t n) {
  while (n != 0) {
    if (!begun_) Begin();
    // With 16,380 bytes held and 10 to come, 4 fill the piece, which is written, and the other 6
    // start the next.
    const std::size_t k = std::min(n, kMaxHeldLine - line_.size());
    line_.append(p, k);
    column_ += static_cast<unsigned>(k);
    p += k;
    n -= k;
    WritePieceWhenFull();
  }
}

void PreformattedLines::HoldCharacter(const char* p, std::size_t n, unsigned columns) {
  if (!begun_) Begin();
  line_.append(p, n);
  column_ += columns;
  WritePieceWhenFull();
}

void PreformattedLines::WritePieceWhenFull() {
  if (line_.size() < kMaxHeldLine) return;
  lines_.WritePiece(line_);
  // begun_ and column_ stay as they are, so the next piece gets no second indent and its tabs
  // still count from the block's edge.
  line_.clear();
  pieced_ = true;
}

const char* PreformattedLines::TakeCharacter(const char* p, const char* end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  const std::size_t length = text::Utf8CharacterLength(*bytes);
  if (length > static_cast<std::size_t>(end - p)) return end;  // cut inside a character
  const char32_t c = text::DecodeUtf8(bytes);
  const text::CharacterProperties properties =
      c < text::kSmallCharacters ? small_properties_[c] : text::PropertiesOf(c);
  // A dropped character does not begin the line: a line of nothing else is written as an empty
  // one.
  if (properties.kind != text::CharacterKind::kDropped)
    HoldCharacter(p, length, properties.columns);
  return p + length;
}

void PreformattedLines::Begin() {
  begun_ = true;
  if (marker_columns_ < 0) {
    line_.append(static_cast<std::size_t>(indent_), ' ');
    prefix_columns_ = indent_;
    prefix_spaces_ = static_cast<std::size_t>(indent_);
    return;
  }
  // A list item's marker before its first line, the text at the indent (or after the marker).
  line_ = marker_;
  // With an indent of 4, a marker of 2 columns is followed by 2 spaces; one of 4 columns moves the
  // text to column 5.
  prefix_columns_ = std::max(indent_, marker_columns_ + 1);
  line_.append(static_cast<std::size_t>(prefix_columns_ - marker_columns_), ' ');
  prefix_spaces_ = marker_.find_first_not_of(' ');
  // Used up here, so later lines take the plain indent. An empty line never gets this far and
  // leaves the marker waiting.
  marker_.clear();
  marker_columns_ = -1;
}

void PreformattedLines::SetMarker(std::string_view marker, int columns) {
  marker_.assign(marker);
  marker_columns_ = columns;
}

}  // namespace velmorin::readable
