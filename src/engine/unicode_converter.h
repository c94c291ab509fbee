#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/conversion_loop.h"
#include "engine/line_steps.h"
#include "engine/step_sink.h"
#include "engine/unicode_slice_markup.h"
#include "text/encoding_sniffing.h"

namespace velmorin::engine {

// The /Unicode conversion of the HTML file fed to it, piece after piece: the page decoded from
// its encoding (decided beforehand, see text::DecideEncoding) into UTF-8, then through the
// Unicode mark-up pass into line steps for a UnicodeLinePass. The result does not depend on
// how the input is split between calls of Feed.
class UnicodeConverter final : public ConverterInput {
 public:
  // `encoding` must be one MakeDecoder can decode; its byte-order mark, if any, is skipped.
  // The steps go to `steps` as Converter hands them over.
  UnicodeConverter(const text::ByteOrderMark& encoding, StepSink& steps,
                   std::size_t handover_input);
  UnicodeConverter(const UnicodeConverter&) = delete;
  UnicodeConverter& operator=(const UnicodeConverter&) = delete;

  void Feed(std::string_view bytes) override;
  void Finish() override;

 private:
  void HandOver();

  StepSink& sink_;
  std::size_t handover_input_;
  std::size_t input_since_handover_ = 0;
  std::string room_;  // of steps carried out, to write the next ones into
  UnicodeSliceMarkup markup_;
};

}  // namespace velmorin::engine
