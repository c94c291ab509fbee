#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/conversion_state.h"
#include "engine/line_steps.h"
#include "engine/piece_marks.h"

namespace velmorin::engine {

// Routes every byte of the HTML file, in order, by the fixed order of tests: line feed, "<",
// ">", in a tag, text off, "&", ";" closing an entity, in an entity, ordinary text. Owns the
// mark-up half of the conversion state; what concerns lines goes to `steps` as line steps,
// for a line pass to carry out.
class MarkupPass {
 public:
  using Iterator = const unsigned char*;

  // From the start of the input, or from `start`, the state at some offset of it.
  explicit MarkupPass(LineStepWriter& steps, const MarkupState& start = {});
  MarkupPass(const MarkupPass&) = delete;
  MarkupPass& operator=(const MarkupPass&) = delete;

  // A piece of at most PieceMarks::kMaxPiece bytes; `steps` has room for its steps.
  void Feed(Iterator p, Iterator end);
  // After the last byte: the last paragraph is written, never centred.
  void Finish();

  const MarkupState& State() const { return state_; }

 private:
  Iterator FeedInTag(Iterator p, Iterator end);
  Iterator FeedTextOff(Iterator p, Iterator end);
  Iterator FeedInEntity(Iterator p, Iterator end);
  Iterator FeedText(Iterator p, Iterator end);
  Iterator FeedTextRuns(Iterator p, Iterator end);

  Iterator TakeTag(Iterator p, Iterator stop, Iterator end);
  Iterator TakeLineFeeds(Iterator p, Iterator end);
  Iterator TakeEntity(Iterator p, Iterator end);
  void KeepLastTag(Iterator end);
  std::optional<LineStep> CarryTag();
  void Remember(Iterator text, std::size_t length, std::optional<LineStep> step);
  Iterator Recall(Iterator p);
  void OpenTag();
  void CloseTag();
  void OpenEntity();
  void CloseEntity();

  MarkupState state_;
  LineStepWriter& steps_;
  PieceMarks marks_;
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

}  // namespace velmorin::engine
