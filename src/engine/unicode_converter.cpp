/*
 * Runs fed bytes through the mark-up pass and gives its steps to the sink in batches, by input
 * size and at the end.
 */
#include "engine/unicode_converter.h"

#include <algorithm>
#include <utility>

namespace velmorin::engine {

UnicodeConverter::UnicodeConverter(const text::ByteOrderMark& encoding, StepSink& steps,
                                   std::size_t handover_input)
    : sink_(steps),
      handover_input_(std::max<std::size_t>(handover_input, 1)),
      markup_(UnicodeSliceState{encoding.encoding, {}, encoding.length, {}}, std::string()) {}

void UnicodeConverter::Feed(std::string_view bytes) {
  markup_.Feed(bytes);
  input_since_handover_ += bytes.size();
  if (input_since_handover_ >= handover_input_) HandOver();
}

void UnicodeConverter::Finish() {
  // Finished before the last hand-over, so that steps this yields still reach the sink.
  markup_.Finish();
  HandOver();
  sink_.Drain();
}

void UnicodeConverter::HandOver() {
  input_since_handover_ = 0;
  // What Take returns is the room for the next batch.
  room_ = sink_.Take(markup_.TakeSteps(std::move(room_)));
}

}  // namespace velmorin::engine
