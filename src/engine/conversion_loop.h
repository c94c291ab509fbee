#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/byte_source.h"
#include "engine/conversion_state.h"
#include "engine/piece_marks.h"
#include "engine/progress_listener.h"
#include "engine/slice_markup.h"
#include "engine/step_sink.h"

namespace velmorin::engine {

// What the conversion loop feeds the HTML file to, piece after piece: a BasicConverter of a
// reading (Converter, UnicodeConverter), or the readable reading's converter.
class ConverterInput {
 public:
  virtual ~ConverterInput() = default;
  virtual void Feed(std::string_view bytes) = 0;
  // After the last byte.
  virtual void Finish() = 0;
};

// Converts the HTML file fed to it, piece after piece, into line steps for a line pass, by
// the reading's mark-up over the whole input as one slice: `Markup` is SliceMarkup for the
// default conversion, UnicodeSliceMarkup for /Unicode (see pipeline/reading.h). The result
// does not depend on how the input is split between calls of Feed.
template <class Markup>
class BasicConverter : public ConverterInput {
 public:
  // Where the mark-up starts: the start of the input, in the reading's terms.
  using Start = std::remove_cvref_t<decltype(std::declval<const Markup&>().State())>;

  // The steps go to `steps` after every `handover_input` bytes of input (the lines of a page
  // with little text must not wait for the end) and at Finish, which waits for them to be
  // carried out. Whether they are carried out on this thread (LinePass) or another is the
  // sink's affair.
  BasicConverter(StepSink& steps, std::size_t handover_input, const Start& start = {})
      : sink_(steps),
        handover_input_(std::max<std::size_t>(handover_input, 1)),
        markup_(start, std::string()) {}
  BasicConverter(const BasicConverter&) = delete;
  BasicConverter& operator=(const BasicConverter&) = delete;

  void Feed(std::string_view bytes) final {
    // A piece at a time, so that a large feed hands its steps over as it goes.
    while (!bytes.empty()) {
      const std::string_view piece = bytes.substr(0, PieceMarks::kMaxPiece);
      markup_.Feed(piece);
      bytes.remove_prefix(piece.size());
      input_since_handover_ += piece.size();
      if (input_since_handover_ >= handover_input_) HandOver();
    }
  }
  // After the last byte: the last paragraph is written, never centred.
  void Finish() final {
    markup_.Finish();
    HandOver();
    sink_.Drain();
  }

 private:
  void HandOver() {
    input_since_handover_ = 0;
    // The next steps go into the buffer the sink gives back, at once: two buffers take turns
    // (a third would be grown and cleared anew). Nothing has been written since the first
    // TakeSteps, so the second takes nothing.
    std::string steps = markup_.TakeSteps();
    markup_.TakeSteps(sink_.Take(std::move(steps)));
  }

  StepSink& sink_;
  std::size_t handover_input_;
  std::size_t input_since_handover_ = 0;
  Markup markup_;
};

// The default conversion.
using Converter = BasicConverter<SliceMarkup>;

// Feeds the whole source through the converter, a buffer at a time, counting down
// `remaining_bytes` (the remaining-bytes counter, set beforehand to the input's size) and
// telling the listener after each byte it asks about, starting with the first. Ends with
// Finish.
void RunConversionLoop(ConverterInput& converter, ByteSource& source, ProgressListener& progress,
                       std::uint64_t& remaining_bytes);

}  // namespace velmorin::engine
