#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/byte_search.h"
#include "engine/conversion_state.h"
#include "engine/line_block.h"
#include "engine/line_sink.h"
#include "engine/line_width.h"

namespace velmorin::engine {

// What the byte-wise and the Unicode line builder do alike: line feeds, flushing, paragraph
// breaks and blank lines, cutting a line at the highest space of the break window or with a
// hyphen, and spelling out trailing spaces. Lines are gathered into blocks (LineBlock).
//
// `Builder` derives from it and gives: Columns(), how wide the pending text is without its
// trailing spaces; DropFront(bytes, columns), which drops the first bytes of the pending text
// and the spaces after them; Cleared(), called when the pending text has been written whole;
// and WriteFirstLine(), unless this one, for text whose bytes are a column each up to the
// window's highest position, serves.
template <typename Builder>
class BasicLineBuilder {
 public:
  // A line feed of the input: trailing spaces become exactly one.
  void LineFeed() {
    PendingText& pending = state_.pending_text;
    pending.SetTrailingSpaces(pending.Blank() ? 0 : 1);
  }

  // Writes the whole pending text; only its last line may be centred.
  void Flush() {
    PendingText& pending = state_.pending_text;
    pending.SetTrailingSpaces(0);
    if (pending.Blank()) return;
    // The text is emptied afterwards: no room to give back, as WriteDecidedLines would.
    while (Self().Columns() >= width_.FitLimit()) Self().WriteFirstLine();
    const std::uint64_t padding =
        state_.centre_region && centring_enabled_ ? width_.CentringPadding(Self().Columns()) : 0;
    block_.WriteLine(padding, pending.Text());
    pending.Clear();
    Self().Cleared();
    state_.output_begun = true;
    state_.line_ends_counter = 1;
  }

  // Ends a paragraph, or writes at most one blank line; nothing before output has begun.
  void ParagraphBreak() {
    if (!state_.output_begun) return;
    if (!state_.pending_text.Blank()) {
      Flush();
    } else if (state_.line_ends_counter < 2) {
      block_.WriteLine(0, {});
      ++state_.line_ends_counter;
    }
  }

  // The end of the title: output counts as begun even though nothing has been written, so the
  // title becomes the first paragraph.
  void BeginOutput() { state_.output_begun = true; }
  // Whether the last line of a flush is centred (when centring is enabled).
  void SetCentreRegion(bool on) { state_.centre_region = on; }
  // Lines are gathered into blocks: this gives the sink those written so far.
  void HandOverLines() { block_.HandOver(); }

 protected:
  // How much of a run of text joins the pending text at once; bounds the pending text.
  static constexpr std::size_t kRunPiece = 1024;

  BasicLineBuilder(LineState& state, LineWidth width, bool centring_enabled, LineSink& sink)
      : state_(state), width_(width), centring_enabled_(centring_enabled), block_(sink) {}

  // The lines that no later text can change, while the pending text does not fit.
  void WriteDecidedLines() {
    while (Self().Columns() >= width_.FitLimit()) Self().WriteFirstLine();
    state_.pending_text.Compact();
  }

  // The pending text does not fit (and ends in a non-space character): its first line is cut
  // at the highest space of the break window, or with a hyphen when the window holds none.
  void WriteFirstLine() {
    const std::string_view text = state_.pending_text.Text();
    for (const std::uint64_t* q = width_.WindowBegin(); q != width_.WindowEnd(); ++q) {
      const auto space = static_cast<std::size_t>(*q - 1);
      if (text[space] == ' ') {
        block_.WriteLine(0, text.substr(0, space));
        Self().DropFront(space + 1, space + 1);
        return;
      }
    }
    const auto cut = static_cast<std::size_t>(width_.HyphenCut());
    block_.WriteLine(0, text.substr(0, cut), "-");
    Self().DropFront(cut, cut);
  }

  // Skips the spaces from p on, which become trailing spaces of the pending text if it holds
  // any. Runs of spaces may be long (a page of indentation): eight bytes at a time. Returns
  // the first byte that is not a space, or end.
  const char* TakeSpaces(const char* p, const char* end) {
    const auto* const first = reinterpret_cast<const char*>(FindFirstNot<' '>(
        reinterpret_cast<const unsigned char*>(p), reinterpret_cast<const unsigned char*>(end)));
    if (first != p && !state_.pending_text.Blank()) {
      state_.pending_text.AddTrailingSpaces(static_cast<std::uint64_t>(first - p));
    }
    return first;
  }

  // The trailing spaces become part of the text, as a non-space character follows them.
  // Returns how many were spelled out: when the text will not fit anyway, a run of spaces
  // longer than the break window reaches is cut at the window's highest position whatever its
  // length, and the rest of it is leading space of the next line, which is never written: its
  // exact length changes nothing.
  std::uint64_t SpellOutTrailingSpaces() {
    PendingText& pending = state_.pending_text;
    std::uint64_t count = pending.TrailingSpaces();
    pending.SetTrailingSpaces(0);
    const std::uint64_t room_left = width_.FitLimit() - Self().Columns();
    if (width_.WindowBegin() != width_.WindowEnd() && count >= room_left - 1) {
      count = std::min<std::uint64_t>(count, *width_.WindowBegin() + 1);
    }
    pending.AppendSpaces(static_cast<std::size_t>(count));
    return count;
  }

  LineState& state_;
  LineWidth width_;
  bool centring_enabled_;
  LineBlock block_;

 private:
  Builder& Self() { return static_cast<Builder&>(*this); }
};

}  // namespace velmorin::engine
