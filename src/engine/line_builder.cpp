#include "engine/line_builder.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace velmorin::engine {
LineBuilder::LineBuilder(LineState& state, LineWidth width, bool centring_enabled, LineSink& sink)
    : BasicLineBuilder(state, width, centring_enabled, sink) {
  // Room for a text that just stopped fitting, a piece of a run and spelled-out spaces.
  const std::uint64_t room = width_.FitLimit();
  if (room < (std::uint64_t{1} << 20)) {
    state_.pending_text.Reserve(static_cast<std::size_t>(2 * room) + kRunPiece + 32);
  }
}

void LineBuilder::AppendUnchangedRun(const char* bytes, std::size_t n) {
  state_.line_ends_counter = 2;
  PendingText& pending = state_.pending_text;
  const char* const end = bytes + n;
  while (bytes < end) {
    const char* const first = TakeSpaces(bytes, end);
    if (first == end) return;
    // A piece of bounded length, without its trailing spaces, which stay a count until a
    // non-space byte follows them.
    const char* piece_end =
        end - first > static_cast<std::ptrdiff_t>(kRunPiece) ? first + kRunPiece : end;
    const char* last = piece_end;
    while (last[-1] == ' ') --last;
    if (pending.TrailingSpaces() != 0) SpellOutSpaces();
    pending.Append(first, static_cast<std::size_t>(last - first));
    pending.AddTrailingSpaces(static_cast<std::uint64_t>(piece_end - last));
    if (pending.Size() >= width_.FitLimit()) WriteDecidedLines();
    bytes = piece_end;
  }
}

// Most paragraphs of a page of short lines ("word<br>") are one run: written without
// becoming pending text first.
bool LineBuilder::RunThenBreak(const char* bytes, std::size_t n) {
  const PendingText& pending = state_.pending_text;
  if (!state_.output_begun || !pending.Blank() || pending.TrailingSpaces() != 0 ||
      n >= width_.FitLimit() || n == 0 || bytes[0] == ' ' || bytes[n - 1] == ' ') {
    return false;
  }
  const std::uint64_t padding =
      state_.centre_region && centring_enabled_ ? width_.CentringPadding(n) : 0;
  block_.WriteLine(padding, std::string_view(bytes, n));
  state_.line_ends_counter = 1;
  return true;
}

}  // namespace velmorin::engine
