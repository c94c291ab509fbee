#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/byte_source.h"
#include "engine/conversion_state.h"
#include "engine/engine_settings.h"
#include "engine/line_builder.h"
#include "engine/line_sink.h"
#include "engine/line_step_sink.h"
#include "engine/line_steps.h"
#include "engine/markup_pass.h"
#include "engine/progress_listener.h"

namespace velmorin::engine {

// Converts the HTML file fed to it, piece after piece. The result does not depend on how the
// input is split between calls of Feed.
class Converter {
 public:
  // The lines are built and written on this thread, as the bytes are fed.
  Converter(ConversionState& state, const EngineSettings& settings, LineSink& sink);
  // The lines are left to a line pass: their steps go to `steps` after every `handover_input`
  // bytes of input (the lines of a page with little text must not wait for the end) and at
  // Finish, which waits for them to be carried out. Until then the line builder's part of
  // `state` is the line pass's (see LinePass).
  Converter(ConversionState& state, LineStepSink& steps, std::size_t handover_input);
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  void Feed(std::string_view bytes);
  // After the last byte: the last paragraph is written, never centred.
  void Finish();

 private:
  void HandOver();

  std::optional<LineBuilder> builder_;
  std::optional<MarkupPass<LineBuilder>> building_;
  LineStepSink* step_sink_ = nullptr;
  std::size_t handover_input_ = 0;
  std::size_t input_since_handover_ = 0;
  LineStepWriter steps_;
  std::optional<MarkupPass<LineStepWriter>> stepping_;
};

// Feeds the whole source through the converter, a buffer at a time, keeping
// state.remaining_bytes (set beforehand to the input's size) up to date and telling the
// listener after each byte it asks about, starting with the first. Ends with Finish.
void RunConversionLoop(ConversionState& state, Converter& converter, ByteSource& source,
                       ProgressListener& progress);

}  // namespace velmorin::engine
