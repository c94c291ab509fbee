#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/conversion_state.h"
#include "engine/line_block.h"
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
class LineBuilder {
 public:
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

  // A line feed of the input: trailing spaces become exactly one.
  void LineFeed() {
    PendingText& pending = state_.pending_text;
    pending.SetTrailingSpaces(pending.Blank() ? 0 : 1);
  }

  // A run of translated bytes that AppendUnchangedRun takes, then a paragraph break: when
  // nothing is pending and the run, beginning and ending in a non-space byte, fits on one
  // line, that line is written at once, as the break would write it. Returns false, having
  // done nothing, otherwise.
  bool RunThenBreak(const char* bytes, std::size_t n);

  // Writes the whole pending text; only its last line may be centred.
  void Flush();
  // Ends a paragraph, or writes at most one blank line; nothing before output has begun.
  void ParagraphBreak();
  // The end of the title: output counts as begun even though nothing has been written, so the
  // title becomes the first paragraph.
  void BeginOutput() { state_.output_begun = true; }
  // Whether the last line of a flush is centred (when centring is enabled).
  void SetCentreRegion(bool on) { state_.centre_region = on; }
  // Lines are gathered into blocks: this gives the sink those written so far.
  void HandOverLines() { block_.HandOver(); }

 private:
  void AppendNonSpace(char b) {
    PendingText& pending = state_.pending_text;
    if (pending.TrailingSpaces() != 0) SpellOutSpaces();
    pending.Push(b);
    if (pending.Size() >= width_.FitLimit()) WriteDecidedLines();
  }

  // The trailing spaces become part of the text, as a non-space byte follows them.
  void SpellOutSpaces() {
    PendingText& pending = state_.pending_text;
    const std::uint64_t count = pending.TrailingSpaces();
    if (count == 1) {
      pending.SetTrailingSpaces(0);
      pending.Push(' ');
    } else {
      SpellOutManySpaces();
    }
  }
  void SpellOutManySpaces();
  void WriteDecidedLines();
  void WriteFirstLine();

  LineState& state_;
  LineWidth width_;
  bool centring_enabled_;
  LineBlock block_;
};

}  // namespace velmorin::engine
