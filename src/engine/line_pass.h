#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "engine/conversion_state.h"
#include "engine/engine_settings.h"
#include "engine/line_builder.h"
#include "engine/line_sink.h"
#include "engine/step_sink.h"
#include "engine/unicode_line_builder.h"

namespace velmorin::engine {

// Carries out line steps with a line builder (LineBuilder, or UnicodeLineBuilder for the
// /Unicode conversion), which writes to the sink. It owns the line
// half of the conversion state (the builder's State), on cache lines of its own: the mark-up pass,
// which may run on another thread, never touches it.
//
// As a StepSink it carries out each piece as it is handed over, on the thread that hands
// it over; a pass on another thread calls Replay there instead.
template <typename Builder>
class alignas(64) BasicLinePass : public StepSink {
 public:
  // After how many bytes of input a converter on the same thread best hands its steps over:
  // a piece of steps that stays in the cache.
  static constexpr std::size_t kInlineHandoverInput = std::size_t{1} << 16;

  // The builder's: LineState, or what the builder measures beside it.
  using LineState = typename Builder::State;

  // From the start of the input, or from the state `start` at some point of it.
  BasicLinePass(const EngineSettings& settings, LineSink& sink, LineState start = {});
  BasicLinePass(const BasicLinePass&) = delete;
  BasicLinePass& operator=(const BasicLinePass&) = delete;

  void Replay(std::string_view steps);

  std::string Take(std::string steps) override {
    Replay(steps);
    return steps;
  }

  const LineState& State() const { return state_; }
  // The state, for a pass that goes on from here; this one carries out nothing more.
  LineState TakeState() { return std::move(state_); }

 private:
  void CarryText(const char* bytes, std::size_t n);
  void Carry(unsigned char step, const char*& next, const char* end);
  void CarryDecodedRun(const char*& next, const char* end);

  LineState state_;
  Builder lines_;
};

using LinePass = BasicLinePass<LineBuilder>;
using UnicodeLinePass = BasicLinePass<UnicodeLineBuilder>;

}  // namespace velmorin::engine
