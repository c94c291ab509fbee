#include "engine/unicode_line_builder.h"

#include <algorithm>
#include <string>

#include "text/character_properties.h"
#include "text/utf8.h"

namespace velmorin::engine {
namespace {

using text::CharacterKind;

const char* FindSpaceOrNonAscii(const char* p, const char* end) {
  while (p < end && *p != ' ' && static_cast<unsigned char>(*p) < 0x80) ++p;
  return p;
}

}  // namespace

UnicodeLineBuilder::UnicodeLineBuilder(LineState& state, LineWidth width, bool centring_enabled,
                                       LineSink& sink)
    : state_(state), width_(width), centring_enabled_(centring_enabled), sink_(sink) {}

void UnicodeLineBuilder::AppendUnchangedRun(const char* bytes, std::size_t n) {
  const char* p = bytes;
  const char* const end = bytes + n;
  while (p < end) {
    const auto b = static_cast<unsigned char>(*p);
    if (b == ' ') {
      AppendSpace(true);
      ++p;
    } else if (b < 0x80) {
      const char* const run_end = FindSpaceOrNonAscii(p, end);
      AppendAsciiRun(p, static_cast<std::size_t>(run_end - p));
      p = run_end;
    } else {
      const std::size_t length = std::min(text::Utf8SequenceLength(b), static_cast<std::size_t>(end - p));
      AppendCharacter(p, length, true);
      p += length;
    }
  }
}

void UnicodeLineBuilder::AppendDecoded(char b) {
  decoded_[decoded_size_++] = b;
  const std::size_t length = text::Utf8SequenceLength(static_cast<unsigned char>(decoded_[0]));
  if (decoded_size_ < length) return;
  decoded_size_ = 0;
  if (length == 1 && b == ' ') {
    AppendSpace(false);
  } else if (length == 1 && static_cast<unsigned char>(b) >= 0x20 && b != 0x7F) {
    AppendShown(decoded_, 1, 1);
  } else {
    AppendCharacter(decoded_, length, false);
  }
}

// A character of text (`translated`) or from a reference: what it becomes decides.
void UnicodeLineBuilder::AppendCharacter(const char* bytes, std::size_t n, bool translated) {
  const text::CharacterProperties properties =
      text::PropertiesOf(text::DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes)));
  switch (properties.kind) {
    case CharacterKind::kDropped:
      return;
    case CharacterKind::kSpace:
      AppendSpace(translated);
      return;
    case CharacterKind::kShown:
      if (translated) state_.line_ends_counter = 2;
      AppendShown(bytes, n, properties.columns);
      return;
  }
}

void UnicodeLineBuilder::AppendSpace(bool translated) {
  if (translated) state_.line_ends_counter = 2;
  if (!state_.pending_text.Blank()) state_.pending_text.AddTrailingSpaces(1);
}

void UnicodeLineBuilder::AppendAsciiRun(const char* bytes, std::size_t n) {
  state_.line_ends_counter = 2;
  zero_width_run_ = 0;
  PendingText& pending = state_.pending_text;
  if (pending.TrailingSpaces() != 0) SpellOutSpaces();
  pending.Append(bytes, n);
  columns_ += n;
  if (columns_ >= width_.FitLimit()) WriteDecidedLines();
}

void UnicodeLineBuilder::AppendShown(const char* bytes, std::size_t n, unsigned columns) {
  PendingText& pending = state_.pending_text;
  if (pending.TrailingSpaces() != 0) SpellOutSpaces();
  if (columns == 0) {
    if (zero_width_run_ >= kMaxZeroWidthRun) return;
    ++zero_width_run_;
  } else {
    zero_width_run_ = 0;
  }
  pending.Append(bytes, n);
  columns_ += columns;
  if (columns_ >= width_.FitLimit()) WriteDecidedLines();
}

// The trailing spaces become part of the text, as a character follows them. A run longer than
// the break window reaches, in a text that will not fit anyway, is cut at the window's highest
// position: the rest would begin the next line, where leading spaces are never written.
void UnicodeLineBuilder::SpellOutSpaces() {
  PendingText& pending = state_.pending_text;
  std::uint64_t count = pending.TrailingSpaces();
  pending.SetTrailingSpaces(0);
  const std::uint64_t room_left = width_.FitLimit() - columns_;
  if (width_.WindowBegin() != width_.WindowEnd() && count >= room_left - 1) {
    count = std::min<std::uint64_t>(count, *width_.WindowBegin() + 1);
  }
  pending.AppendSpaces(static_cast<std::size_t>(count));
  columns_ += count;
  zero_width_run_ = 0;
}

void UnicodeLineBuilder::WriteDecidedLines() {
  while (columns_ >= width_.FitLimit()) WriteFirstLine();
  state_.pending_text.Compact();
}

// The pending text does not fit (and ends in a character that is not a space): its first line
// is cut at the highest space of the break window, or with a hyphen after the last whole
// cluster that leaves room for it.
void UnicodeLineBuilder::WriteFirstLine() {
  const std::string_view text = state_.pending_text.Text();
  // The columns the window's positions stand for: a space there starts at column q - 1.
  const std::uint64_t highest = *width_.WindowBegin() - 1;
  const std::uint64_t cut = width_.HyphenCut();
  std::size_t space_at[32];  // byte offset of a space starting at column highest - i, or npos
  std::fill(std::begin(space_at), std::end(space_at), std::string_view::npos);
  const std::uint64_t lowest = highest >= 31 ? highest - 31 : 0;
  std::size_t cluster_cut = 0, character_cut = 0;
  std::uint64_t cluster_cut_columns = 0, character_cut_columns = 0;
  text::ClusterBoundaries clusters;
  std::uint64_t column = 0;
  for (std::size_t i = 0; i < text.size() && column <= highest;) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data() + i);
    const std::size_t length = std::min(text::Utf8SequenceLength(*p), text.size() - i);
    const char32_t c = *p < 0x80 ? *p : text::DecodeUtf8(p);
    const bool boundary = clusters.BreakBefore(c);
    if (i > 0 && column <= cut) {
      character_cut = i;
      character_cut_columns = column;
      if (boundary) {
        cluster_cut = i;
        cluster_cut_columns = column;
      }
    }
    if (c == ' ' && column >= lowest) space_at[highest - column] = i;
    column += c < 0x80 ? 1u : unsigned{text::PropertiesOf(c).columns};
    i += length;
  }
  for (const std::uint64_t* q = width_.WindowBegin(); q != width_.WindowEnd(); ++q) {
    const std::uint64_t space_column = *q - 1;
    if (space_column < lowest) break;
    const std::size_t space = space_at[highest - space_column];
    if (space != std::string_view::npos) {
      WriteLine(text.substr(0, space));
      DropFront(space + 1, space_column + 1);
      return;
    }
  }
  // A cluster wider than the whole cut (an endless emoji sequence) is cut between characters.
  // (The text is over 30 columns wide, and no character is wider than 2, so its second
  // character begins well before the cut.)
  if (cluster_cut == 0) {
    cluster_cut = character_cut;
    cluster_cut_columns = character_cut_columns;
  }
  sink_.Write(text.substr(0, cluster_cut));
  sink_.Write("-");
  sink_.EndLine();
  DropFront(cluster_cut, cluster_cut_columns);
}

// Drops the first `bytes` bytes (`columns` columns) of the pending text and the spaces after.
void UnicodeLineBuilder::DropFront(std::size_t bytes, std::uint64_t columns) {
  PendingText& pending = state_.pending_text;
  const std::size_t before = pending.Size();
  pending.DropFront(bytes);
  const std::size_t spaces = before - bytes - pending.Size();
  columns_ = pending.Blank() ? 0 : columns_ - columns - spaces;
}

void UnicodeLineBuilder::Flush() {
  PendingText& pending = state_.pending_text;
  pending.SetTrailingSpaces(0);
  if (pending.Blank()) return;
  WriteDecidedLines();
  if (state_.centre_region && centring_enabled_) WritePadding(width_.CentringPadding(columns_));
  WriteLine(pending.Text());
  pending.Clear();
  columns_ = 0;
  zero_width_run_ = 0;
  state_.output_begun = true;
  state_.line_ends_counter = 1;
}

void UnicodeLineBuilder::ParagraphBreak() {
  if (!state_.output_begun) return;
  if (!state_.pending_text.Blank()) {
    Flush();
  } else if (state_.line_ends_counter < 2) {
    sink_.EndLine();
    ++state_.line_ends_counter;
  }
}

void UnicodeLineBuilder::WriteLine(std::string_view text) {
  sink_.Write(text);
  sink_.EndLine();
}

void UnicodeLineBuilder::WritePadding(std::uint64_t count) {
  static const std::string kSpaces(4096, ' ');
  while (count > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, kSpaces.size()));
    sink_.Write(std::string_view(kSpaces).substr(0, piece));
    count -= piece;
  }
}

}  // namespace velmorin::engine
