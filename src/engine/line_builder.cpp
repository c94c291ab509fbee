#include "engine/line_builder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/byte_search.h"

namespace velmorin::engine {
namespace {

// How much of a run of text joins the pending text at once; bounds the pending text.
constexpr std::size_t kRunPiece = 1024;

}  // namespace

LineBuilder::LineBuilder(LineState& state, LineWidth width, bool centring_enabled, LineSink& sink)
    : state_(state), width_(width), centring_enabled_(centring_enabled), block_(sink) {
  // Room for a text that just stopped fitting, a piece of a run and spelled-out spaces.
  const std::uint64_t room = width_.FitLimit();
  if (room < (std::uint64_t{1} << 20)) {
    state_.pending_text.Reserve(static_cast<std::size_t>(2 * room) + kRunPiece + 32);
  }
}

void LineBuilder::SpellOutManySpaces() {
  PendingText& pending = state_.pending_text;
  std::uint64_t count = pending.TrailingSpaces();
  pending.SetTrailingSpaces(0);
  // When the text will not fit anyway, a run of spaces longer than the break window reaches
  // is cut at the window's highest position whatever its length, and the rest of it is leading
  // space of the next line, which is never written: its exact length changes nothing.
  const std::uint64_t room_left = width_.FitLimit() - pending.Size();
  if (width_.WindowBegin() != width_.WindowEnd() && count >= room_left - 1) {
    count = std::min<std::uint64_t>(count, *width_.WindowBegin() + 1);
  }
  pending.AppendSpaces(static_cast<std::size_t>(count));
}

void LineBuilder::AppendUnchangedRun(const char* bytes, std::size_t n) {
  state_.line_ends_counter = 2;
  PendingText& pending = state_.pending_text;
  const char* const end = bytes + n;
  while (bytes < end) {
    // Runs of spaces may be long (a page of indentation): eight bytes at a time.
    const char* first = reinterpret_cast<const char*>(
        FindFirstNot<' '>(reinterpret_cast<const unsigned char*>(bytes),
                          reinterpret_cast<const unsigned char*>(end)));
    if (first != bytes && !pending.Blank()) {
      pending.AddTrailingSpaces(static_cast<std::uint64_t>(first - bytes));
    }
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

void LineBuilder::WriteDecidedLines() {
  PendingText& pending = state_.pending_text;
  while (pending.Size() >= width_.FitLimit()) WriteFirstLine();
  pending.Compact();
}

// The pending text does not fit (and ends in a non-space byte): write its first line, cut at
// the highest space of the break window, or with a hyphen when the window holds none.
void LineBuilder::WriteFirstLine() {
  PendingText& pending = state_.pending_text;
  const std::string_view text = pending.Text();
  for (const std::uint64_t* q = width_.WindowBegin(); q != width_.WindowEnd(); ++q) {
    const std::size_t space = static_cast<std::size_t>(*q - 1);
    if (text[space] == ' ') {
      block_.WriteLine(0, text.substr(0, space));
      pending.DropFront(space + 1);
      return;
    }
  }
  const std::size_t cut = static_cast<std::size_t>(width_.HyphenCut());
  block_.WriteLine(0, text.substr(0, cut), "-");
  pending.DropFront(cut);
}

void LineBuilder::Flush() {
  PendingText& pending = state_.pending_text;
  pending.SetTrailingSpaces(0);
  if (pending.Blank()) return;
  // The text is emptied afterwards: no room to give back, as WriteDecidedLines would.
  while (pending.Size() >= width_.FitLimit()) WriteFirstLine();
  const std::uint64_t padding =
      state_.centre_region && centring_enabled_ ? width_.CentringPadding(pending.Size()) : 0;
  block_.WriteLine(padding, pending.Text());
  pending.Clear();
  state_.output_begun = true;
  state_.line_ends_counter = 1;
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

void LineBuilder::ParagraphBreak() {
  if (!state_.output_begun) return;
  if (!state_.pending_text.Blank()) {
    Flush();
  } else if (state_.line_ends_counter < 2) {
    block_.WriteLine(0, {});
    ++state_.line_ends_counter;
  }
}

}  // namespace velmorin::engine
