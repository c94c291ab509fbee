#pragma once

#include <string_view>

#include "engine/conversion_state.h"
#include "engine/engine_settings.h"
#include "engine/line_builder.h"
#include "engine/line_sink.h"

namespace velmorin::engine {

// Carries out line steps with the line builder, which writes to the sink. It owns the line
// builder's part of the state (the pending text, the counter, the centre region, whether
// output has begun) while it runs; the mark-up pass never reads it.
class LinePass {
 public:
  LinePass(ConversionState& state, const EngineSettings& settings, LineSink& sink);

  void Replay(std::string_view steps);

 private:
  void Carry(unsigned char step, const char*& next);

  LineBuilder lines_;
};

}  // namespace velmorin::engine
