#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/byte_source.h"
#include "engine/conversion_state.h"
#include "engine/line_steps.h"
#include "engine/markup_pass.h"
#include "engine/progress_listener.h"
#include "engine/step_sink.h"

namespace velmorin::engine {

// What the conversion loop feeds the HTML file to, piece after piece: Converter, or
// UnicodeConverter for the /Unicode conversion.
class ConverterInput {
 public:
  virtual ~ConverterInput() = default;
  virtual void Feed(std::string_view bytes) = 0;
  // After the last byte.
  virtual void Finish() = 0;
};

// Converts the HTML file fed to it, piece after piece, into line steps for a line pass. The
// result does not depend on how the input is split between calls of Feed.
class Converter final : public ConverterInput {
 public:
  // The steps go to `steps` after every `handover_input` bytes of input (the lines of a page
  // with little text must not wait for the end) and at Finish, which waits for them to be
  // carried out. Whether they are carried out on this thread (LinePass) or another is the
  // sink's affair.
  Converter(StepSink& steps, std::size_t handover_input);
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  void Feed(std::string_view bytes) override;
  // After the last byte: the last paragraph is written, never centred.
  void Finish() override;

  const MarkupState& Markup() const { return markup_.State(); }

 private:
  void HandOver();

  StepSink& sink_;
  std::size_t handover_input_;
  std::size_t input_since_handover_ = 0;
  StepWriter steps_;
  MarkupPass markup_;
};

// Feeds the whole source through the converter, a buffer at a time, counting down
// `remaining_bytes` (the remaining-bytes counter, set beforehand to the input's size) and
// telling the listener after each byte it asks about, starting with the first. Ends with
// Finish.
void RunConversionLoop(ConverterInput& converter, ByteSource& source, ProgressListener& progress,
                       std::uint64_t& remaining_bytes);

}  // namespace velmorin::engine
