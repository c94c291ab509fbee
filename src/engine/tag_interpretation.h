#pragma once

#include "engine/conversion_state.h"
#include "engine/line_builder.h"

namespace velmorin::engine {

// Carries out what the completed tag (state.tag_text, lower-cased) means: text on or off,
// line and paragraph breaks, centre regions. Tags without a rule change nothing.
void InterpretTag(ConversionState& state, LineBuilder& lines);

}  // namespace velmorin::engine
