#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/ascii_case.h"
#include "engine/byte_search.h"
#include "engine/conversion_state.h"
#include "engine/line_steps.h"
#include "engine/piece_marks.h"
#include "engine/stop_bytes.h"
#include "engine/tag_filter.h"

namespace velmorin::engine {

inline constexpr unsigned char kLineFeedByte = 10;

// What the byte and the Unicode mark-up pass do alike: they own the mark-up state and mark
// the stops of each piece, and they handle tags, text off and line feeds the same way. Each
// pass adds only its text: how a run of it ends, what its other bytes and its "&" mean.
//
// Each Feed... handles the bytes of one mark-up state until one changes the state, and
// returns after it. Runs of bytes that are handled alike go in one piece; that changes
// nothing in the result.
//
// `Stops` are the pass's own text stops (a TextStops of stop_bytes.h), derived from its own
// alphabet at compile time: each pass's text loop finds its runs with one search.
template <class Stops>
class MarkupPassBase {
 public:
  using Iterator = const unsigned char*;

  const MarkupState& State() const { return state_; }

 protected:
  // The remembered tag (see Remember), as a word and a mask; a pass's text loop holds a copy
  // of its own: a byte stored into the steps could be the member itself as far as the
  // compiler knows, which would have it read again after every store.
  struct Recalled {
    std::uint64_t tag;
    std::uint64_t mask;
  };
  // Where a tag met in text leaves the pass, and whether text is over there (a tag is open,
  // or text is off), so that the text loop must return.
  struct AfterTag {
    Iterator next;
    bool text_left;
  };

  MarkupPassBase(StepWriter& steps, const MarkupState& start) : state_(start), steps_(steps) {}
  MarkupPassBase(const MarkupPassBase&) = delete;
  MarkupPassBase& operator=(const MarkupPassBase&) = delete;

  // Before a piece is fed: its stops.
  void Mark(Iterator p, Iterator end) { marks_.Mark(p, end); }

  // Kept out of the passes' Feed (the link-time inliner takes them in otherwise), whose text
  // loop is faster without them.
  [[gnu::noinline]] Iterator FeedInTag(Iterator p, Iterator end);
  [[gnu::noinline]] Iterator FeedTextOff(Iterator p, Iterator end);

  // At a "<" in text. Most tags end before the piece does, and most have no rule: such a tag,
  // or the remembered one, is taken here at once, and the others are matched only when they
  // may have a rule. Returns where to go on, or nullptr, with `stop` the first line feed, "<"
  // or ">" after the "<" (or the end), for TakeTagInText.
  [[gnu::always_inline]] Iterator QuickTag(Iterator p, Iterator end, Recalled recalled,
                                           Iterator& stop) {
    stop = marks_.NextTagStop(p + 1);
    const auto length = static_cast<std::size_t>(stop - (p + 1));
    if (stop != end && *stop == '>') [[likely]] {
      if (!TagMayHaveRule(p + 1, length)) [[likely]] {
        // Nothing to carry out: the text becomes the kept tag text only when it is needed.
        last_tag_ = p + 1;
        last_tag_length_ = length;
        return stop + 1;
      }
      if (IsRecalled(p, end, recalled)) {
        // And so is the same tag right after it ("<br><br>"), found without a search.
        do {
          p = Recall(p);
        } while (IsRecalled(p, end, recalled));
        return p;
      }
    }
    return nullptr;
  }
  // At a "<" in text, with `stop` as QuickTag gives it: the tag is carried out, or opened.
  // `recalled` becomes the tag remembered now.
  AfterTag TakeTagInText(Iterator p, Iterator stop, Iterator end, Recalled& recalled) {
    p = TakeTag(p, stop, end);
    recalled = Remembered();
    return {p, state_.in_tag || !state_.text_on};
  }
  // At the "<" at p in text: the tag is taken, at once where QuickTag can, and p moves past
  // it. Returns whether text is over there (see AfterTag), so that the text loop must return;
  // `recalled` becomes the tag remembered now.
  [[gnu::always_inline]] bool TagInText(Iterator& p, Iterator end, Recalled& recalled) {
    Iterator stop;
    if (const Iterator next = QuickTag(p, end, recalled, stop)) {
      p = next;
      return false;
    }
    const AfterTag after = TakeTagInText(p, stop, end, recalled);
    p = after.next;
    return after.text_left;
  }
  // At a line feed, "<" or ">" with no tag open (text off, or in an entity): the line feed
  // acts and the run goes on; a "<" opens a tag, and a ">" hands the kept text of the last tag
  // over again, and both end the run. Returns whether the run ends.
  bool TakeTagStop(unsigned char b) {
    switch (b) {
      case kLineFeedByte:
        steps_.LineFeed();
        return false;
      case '<':
        OpenTag();
        return true;
      default:  // ">"
        CloseTag();
        return true;
    }
  }
  // At a ">" in text, with no tag open: the kept text of the last tag is handed over again.
  // Text may be off after it. Returns where to go on.
  Iterator StrayTagClose(Iterator p, Iterator end) {
    KeepLastTag(end);
    CloseTag();
    return p + 1;
  }
  // A run of line feeds does what one does (the trailing spaces become one): one step.
  Iterator TakeLineFeeds(Iterator p, Iterator end) {
    steps_.LineFeed();
    return FindFirstNot<kLineFeedByte>(p + 1, end);
  }
  // The last tag taken whole becomes the kept tag text, before the text is looked at or the
  // bytes of the piece, which ends at `end`, are gone.
  void KeepLastTag(Iterator end);
  Recalled Remembered() const { return {remembered_tag_, remembered_mask_}; }

  void OpenTag();
  // A ">" closes the tag, or, with none open, hands the kept text of the last tag over again.
  void CloseTag();

  MarkupState state_;
  StepWriter& steps_;
  BasicPieceMarks<Stops> marks_;

 private:
  // At a "<" in text, with `stop` the first line feed, "<" or ">" after it (or the end): a tag
  // that ends at a ">" is carried out; otherwise it is opened with the bytes up to the stop,
  // and FeedInTag goes on from the stop. Returns where to go on. Here, so that the text loops
  // take it in (as they did while the passes' base was no template).
  Iterator TakeTag(Iterator p, Iterator stop, Iterator end) {
    const auto length = static_cast<std::size_t>(stop - (p + 1));
    if (stop == end || *stop != '>') {
      last_tag_ = nullptr;
      OpenTag();
      state_.tag_text.AppendRun(p + 1, length, LowerAscii);
      return stop;
    }
    last_tag_ = p + 1;
    last_tag_length_ = length;
    KeepLastTag(end);
    const std::optional<LineStep> step = CarryTag();
    if (state_.text_on) Remember(p + 1, length, step);
    return stop + 1;
  }
  std::optional<LineStep> CarryTag();
  void Remember(Iterator text, std::size_t length, std::optional<LineStep> step);

  // Whether the bytes at p are those of the remembered tag.
  static bool IsRecalled(Iterator p, Iterator end, Recalled recalled) {
    if (end - p < 8) return false;
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & recalled.mask) == recalled.tag;
  }
  // At a "<" where the remembered tag's bytes are: carried out again. Returns where to go on.
  Iterator Recall(Iterator p) {
    // Seen whole and ended by ">": the kept tag text, when it is needed (see KeepLastTag).
    last_tag_ = p + 1;
    last_tag_length_ = remembered_length_;
    if (remembered_step_) steps_.Carry(*remembered_step_);
    return p + remembered_length_ + 2;
  }

  // The last tag of the piece taken whole, not yet made the kept tag text (see KeepLastTag).
  Iterator last_tag_ = nullptr;
  std::size_t last_tag_length_ = 0;
  // The last tag carried out while text was on, "<" and ">" included, as the bytes of a word
  // under a mask (see Remember); at first a word that no bytes give.
  std::uint64_t remembered_tag_ = 1;
  std::uint64_t remembered_mask_ = 0;
  std::size_t remembered_length_ = 0;
  std::optional<LineStep> remembered_step_;
};

extern template class MarkupPassBase<DefaultTextStops>;
extern template class MarkupPassBase<UnicodeTextStops>;

}  // namespace velmorin::engine
