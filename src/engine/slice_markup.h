#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/conversion_state.h"
#include "engine/line_steps.h"
#include "engine/markup_pass.h"

namespace velmorin::engine {

// The mark-up pass over a slice of the input, from the state it starts in, writing the slice's
// line steps into a buffer of their own.
class SliceMarkup {
 public:
  // `room`: a buffer to write the steps into, whose contents do not matter.
  SliceMarkup(const MarkupState& start, std::string room);
  SliceMarkup(const SliceMarkup&) = delete;
  SliceMarkup& operator=(const SliceMarkup&) = delete;

  // Bytes of the slice, in order, split anyhow.
  void Feed(std::string_view bytes);
  // After the last byte of the input.
  void Finish();
  // The steps written since the last call; goes on writing into `room`, whose contents do
  // not matter (the room of steps already carried out, so that none is allocated anew).
  std::string TakeSteps(std::string room = {}) {
    std::string steps = steps_.Take();
    steps_.Start(std::move(room));
    return steps;
  }
  const MarkupState& State() const { return pass_.State(); }

  // The state after `bytes` from `start`, their steps left aside.
  static MarkupState StateAfter(const MarkupState& start, std::string_view bytes);

 private:
  StepWriter steps_;
  MarkupPass pass_;
};

// Whether no input could tell the two states apart: the entity text counts only while an
// entity is open, and a text's length only up to one more than the bytes it keeps (a longer
// text matches no word all the same). A pass from either writes the same steps.
bool SameMarkup(const MarkupState& a, const MarkupState& b);

}  // namespace velmorin::engine
