#include "engine/line_builder.h"

#include <algorithm>
#include <string>

namespace velmorin::engine {

LineBuilder::LineBuilder(ConversionState& state, LineWidth width, bool centring_enabled,
                         LineSink& sink)
    : state_(state), width_(width), centring_enabled_(centring_enabled), sink_(sink) {
  // Room for a text that just stopped fitting plus the spaces that may be spelled out into it.
  const std::uint64_t room = width_.FitLimit();
  if (room < (std::uint64_t{1} << 20)) state_.pending_text.head.reserve(2 * room + 32);
}

void LineBuilder::SpellOutSpaces() {
  PendingText& pending = state_.pending_text;
  std::uint64_t count = pending.trailing_spaces;
  pending.trailing_spaces = 0;
  // When the text will not fit anyway, a run of spaces longer than the break window reaches
  // is cut at the window's highest position whatever its length, and the rest of it is leading
  // space of the next line, which is never written: its exact length changes nothing.
  const std::uint64_t room_left = width_.FitLimit() - pending.head.size();
  if (width_.WindowBegin() != width_.WindowEnd() && count >= room_left - 1) {
    count = std::min<std::uint64_t>(count, *width_.WindowBegin() + 1);
  }
  pending.head.append(static_cast<std::size_t>(count), ' ');
}

void LineBuilder::WriteDecidedLines() {
  while (state_.pending_text.head.size() >= width_.FitLimit()) WriteFirstLine();
}

// The pending text does not fit (and ends in a non-space byte): write its first line, cut at
// the highest space of the break window, or with a hyphen when the window holds none.
void LineBuilder::WriteFirstLine() {
  std::string& head = state_.pending_text.head;
  std::size_t line_length = 0;
  std::size_t rest_begin = 0;
  for (const std::uint64_t* q = width_.WindowBegin(); q != width_.WindowEnd(); ++q) {
    if (head[static_cast<std::size_t>(*q - 1)] == ' ') {
      line_length = static_cast<std::size_t>(*q - 1);
      rest_begin = static_cast<std::size_t>(*q);
      break;
    }
  }
  if (rest_begin == 0) {
    line_length = static_cast<std::size_t>(width_.HyphenCut());
    rest_begin = line_length;
    sink_.Write(std::string_view(head).substr(0, line_length));
    sink_.Write("-");
    sink_.EndLine();
  } else {
    WriteLine(std::string_view(head).substr(0, line_length));
  }
  // The rest begins at the next non-space byte; one exists, as the text ends in one.
  rest_begin = head.find_first_not_of(' ', rest_begin);
  head.erase(0, rest_begin);
}

void LineBuilder::Flush() {
  PendingText& pending = state_.pending_text;
  pending.trailing_spaces = 0;
  if (pending.Blank()) return;
  WriteDecidedLines();
  if (state_.centre_region && centring_enabled_) {
    WritePadding(width_.CentringPadding(pending.head.size()));
  }
  WriteLine(pending.head);
  pending.head.clear();
  state_.output_begun = true;
  state_.line_ends_counter = 1;
}

void LineBuilder::ParagraphBreak() {
  if (!state_.output_begun) return;
  if (!state_.pending_text.Blank()) {
    Flush();
  } else if (state_.line_ends_counter < 2) {
    sink_.EndLine();
    ++state_.line_ends_counter;
  }
}

void LineBuilder::WriteLine(std::string_view text) {
  sink_.Write(text);
  sink_.EndLine();
}

// The padding may be far longer than any buffer (a width of a million centres a short line),
// so it goes out in pieces.
void LineBuilder::WritePadding(std::uint64_t count) {
  static const std::string kSpaces(4096, ' ');
  while (count > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, kSpaces.size()));
    sink_.Write(std::string_view(kSpaces).substr(0, piece));
    count -= piece;
  }
}

}  // namespace velmorin::engine
