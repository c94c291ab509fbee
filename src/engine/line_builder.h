#pragma once

#include <cstdint>
#include <string_view>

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
class LineBuilder {
 public:
  LineBuilder(ConversionState& state, LineWidth width, bool centring_enabled, LineSink& sink);

  // A byte from the translation table: joins the pending text; the counter becomes 2.
  void AppendTranslated(char b) {
    state_.line_ends_counter = 2;
    if (b == ' ') {
      AppendSpace();
    } else {
      AppendNonSpace(b);
    }
  }

  // A letter from entity decoding (never a space): joins the pending text, counter unchanged.
  void AppendDecoded(char b) { AppendNonSpace(b); }

  // A line feed of the input: trailing spaces become exactly one.
  void LineFeed() {
    PendingText& pending = state_.pending_text;
    pending.trailing_spaces = pending.Blank() ? 0 : 1;
  }

  void AppendSpace() {
    PendingText& pending = state_.pending_text;
    if (!pending.Blank() && pending.trailing_spaces != kMaxSpaces) ++pending.trailing_spaces;
  }

  void AppendNonSpace(char b) {
    PendingText& pending = state_.pending_text;
    if (pending.trailing_spaces != 0) SpellOutSpaces();
    pending.head.push_back(b);
    if (pending.head.size() >= width_.FitLimit()) WriteDecidedLines();
  }

  // Writes the whole pending text; only its last line may be centred.
  void Flush();
  // Ends a paragraph, or writes at most one blank line; nothing before output has begun.
  void ParagraphBreak();

  const LineWidth& Width() const { return width_; }

 private:
  static constexpr std::uint64_t kMaxSpaces = static_cast<std::uint64_t>(-1);

  void SpellOutSpaces();
  void WriteDecidedLines();
  void WriteFirstLine();
  void WriteLine(std::string_view text);
  void WritePadding(std::uint64_t count);

  ConversionState& state_;
  LineWidth width_;
  bool centring_enabled_;
  LineSink& sink_;
};

}  // namespace velmorin::engine
