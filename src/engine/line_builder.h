#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/basic_line_builder.h"
#include "engine/conversion_state.h"
#include "engine/line_sink.h"
#include "engine/line_width.h"

namespace velmorin::engine {

// Turns the pending text into lines of at most W characters and writes them, each with CR LF.
//
// A paragraph is written when it ends (Flush, ParagraphBreak), but its leading lines are
// written as soon as they are decided: once the pending text, ending in a non-space byte, no
// longer fits on one line, its first line cannot change whatever follows. Writing them early
// does not count as output having begun; the paragraph counts as written when it is flushed,
// exactly as if it had been held whole until then.
class LineBuilder : public BasicLineBuilder<LineBuilder> {
 public:
  using State = LineState;

  LineBuilder(LineState& state, LineWidth width, bool centring_enabled, LineSink& sink);

  // A byte from the translation table: joins the pending text; the counter becomes 2.
  void AppendTranslated(char b) {
    if (b == ' ') {
      AppendTranslatedSpaces(1);
    } else {
      state_.line_ends_counter = 2;
      AppendNonSpace(b);
    }
  }

  // `count` translated spaces.
  void AppendTranslatedSpaces(std::size_t count) {
    state_.line_ends_counter = 2;
    if (!state_.pending_text.Blank()) state_.pending_text.AddTrailingSpaces(count);
  }

  // Translated bytes that the table leaves as they are: spaces and bytes above the space. Same
  // as AppendTranslated for each byte, in pieces of bounded size.
  void AppendUnchangedRun(const char* bytes, std::size_t n);

  // A letter from entity decoding (never a space): joins the pending text, counter unchanged.
  void AppendDecoded(char b) { AppendNonSpace(b); }
  // `n` such letters, as AppendDecoded for each; `n` is small (a piece of a run).
  void AppendDecodedRun(const char* letters, std::size_t n) {
    PendingText& pending = state_.pending_text;
    if (pending.TrailingSpaces() != 0) SpellOutSpaces();
    pending.Append(letters, n);
    if (pending.Size() >= width_.FitLimit()) WriteDecidedLines();
  }

  // A run of translated bytes that AppendUnchangedRun takes, then a paragraph break: when
  // nothing is pending and the run, beginning and ending in a non-space byte, fits on one
  // line, that line is written at once, as the break would write it. Returns false, having
  // done nothing, otherwise.
  bool RunThenBreak(const char* bytes, std::size_t n);

 private:
  friend class BasicLineBuilder<LineBuilder>;

  // A byte is a column.
  std::uint64_t Columns() const { return state_.pending_text.Size(); }
  void DropFront(std::size_t bytes, std::uint64_t /*columns*/) {
    state_.pending_text.DropFront(bytes);
  }
  void Cleared() {}

  void AppendNonSpace(char b) {
    PendingText& pending = state_.pending_text;
    if (pending.TrailingSpaces() != 0) SpellOutSpaces();
    pending.Push(b);
    if (pending.Size() >= width_.FitLimit()) WriteDecidedLines();
  }

  void SpellOutSpaces() {
    PendingText& pending = state_.pending_text;
    if (pending.TrailingSpaces() == 1) {  // the most common case, at less cost
      pending.SetTrailingSpaces(0);
      pending.Push(' ');
    } else {
      SpellOutTrailingSpaces();
    }
  }
};

}  // namespace velmorin::engine
