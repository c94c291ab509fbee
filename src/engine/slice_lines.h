#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/conversion_state.h"

namespace velmorin::engine {

// A place in a slice's line steps after which the line pass need not know the state before
// the slice: once output has begun, a paragraph step (two paragraph breaks, or the end of the
// title) leaves the pending text blank and the line-ends counter at 2 whatever came before;
// a line break or a centre step right after text leaves it blank with the counter at 1.
// The lines after it then depend only on the centre region, which the steps before tell.
struct FreshLineStart {
  std::size_t offset;  // just after the step
  int line_ends_counter;
};

// The first such place in `steps`, if any.
std::optional<FreshLineStart> FindFreshLineStart(std::string_view steps);

// Whether the centre region is open after `steps`, as their last centre step left it (the
// end of the input closes it); nothing when they have no such step.
std::optional<bool> CentreSetBy(std::string_view steps);

// The line state just after a fresh start, with the centre region open or not.
LineState FreshLineState(const FreshLineStart& start, bool centre_region);

// Whether `state` is exactly FreshLineState(start, centre_region): then the lines after the
// fresh start are those a pass from that state writes.
bool IsFreshLineState(const LineState& state, const FreshLineStart& start, bool centre_region);

}  // namespace velmorin::engine
