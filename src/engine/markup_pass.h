#pragma once

#include "engine/conversion_state.h"
#include "engine/line_steps.h"
#include "engine/markup_pass_base.h"

namespace velmorin::engine {

// Routes every byte of the HTML file, in order, by the fixed order of tests: line feed, "<",
// ">", in a tag, text off, "&", ";" closing an entity, in an entity, ordinary text. Owns the
// mark-up half of the conversion state; what concerns lines goes to `steps` as line steps,
// for a line pass to carry out.
class MarkupPass : private MarkupPassBase<DefaultTextStops> {
 public:
  using Iterator = MarkupPassBase::Iterator;

  // From the start of the input, or from `start`, the state at some offset of it.
  explicit MarkupPass(StepWriter& steps, const MarkupState& start = {});

  // A piece of at most PieceMarks::kMaxPiece bytes; `steps` has room for its steps. Kept out
  // of its callers: taken into SliceMarkup::Feed by the link-time inliner, its text loop
  // costs 0.7% more on tiny tags.
  [[gnu::noinline]] void Feed(Iterator p, Iterator end);
  // After the last byte: the last paragraph is written, never centred.
  void Finish();

  using MarkupPassBase::State;

 private:
  Iterator FeedInEntity(Iterator p, Iterator end);
  Iterator FeedText(Iterator p, Iterator end);
  Iterator FeedTextRuns(Iterator p, Iterator end);

  Iterator TakeEntity(Iterator p, Iterator end);
  void OpenEntity();
  void CloseEntity();
};

}  // namespace velmorin::engine
