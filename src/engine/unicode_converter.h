#pragma once

#include <cstddef>

#include "engine/conversion_loop.h"
#include "engine/step_sink.h"
#include "engine/unicode_slice_markup.h"
#include "text/encoding_sniffing.h"

namespace velmorin::engine {

// The /Unicode conversion of the HTML file fed to it, piece after piece: the page decoded from
// its encoding (decided beforehand, see text::DecideEncoding) into UTF-8, then through the
// Unicode mark-up pass into line steps for a UnicodeLinePass. The result does not depend on
// how the input is split between calls of Feed; the steps go to the sink as Converter hands
// them over.
class UnicodeConverter final : public BasicConverter<UnicodeSliceMarkup> {
 public:
  // `encoding` must be one MakeDecoder can decode; its byte-order mark, if any, is skipped.
  UnicodeConverter(const text::ByteOrderMark& encoding, StepSink& steps, std::size_t handover_input)
      : BasicConverter(steps, handover_input, {encoding.encoding, {}, encoding.length, {}}) {}
};

}  // namespace velmorin::engine
