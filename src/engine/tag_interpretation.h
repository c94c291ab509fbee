#pragma once

#include <optional>

#include "engine/conversion_state.h"
#include "engine/line_steps.h"

namespace velmorin::engine {

// What the completed tag (state.tag_text, lower-cased) means: text on or off (done on `state`),
// or the step of a line or paragraph break or a centre region (returned). Tags without a rule
// change nothing.
std::optional<LineStep> InterpretTag(MarkupState& state);

}  // namespace velmorin::engine
