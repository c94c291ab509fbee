#include "engine/conversion_loop.h"

#include <algorithm>
#include <vector>

#include "engine/progress_countdown.h"

namespace velmorin::engine {
namespace {

// How much input goes through the mark-up pass at once.
constexpr std::size_t kPieceSize = PieceMarks::kMaxPiece;

}  // namespace

Converter::Converter(StepSink& steps, std::size_t handover_input)
    : sink_(steps), handover_input_(std::max<std::size_t>(handover_input, 1)), markup_(steps_) {}

void Converter::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p < end) {
    const std::size_t piece = std::min(static_cast<std::size_t>(end - p), kPieceSize);
    // A piece of input makes at most one byte of steps per byte, and one more for an entity
    // begun before it.
    steps_.Reserve(piece + 1);
    markup_.Feed(p, p + piece);
    input_since_handover_ += piece;
    if (input_since_handover_ >= handover_input_) HandOver();
    p += piece;
  }
}

void Converter::Finish() {
  steps_.Reserve(1);
  markup_.Finish();
  HandOver();
  sink_.Drain();
}

void Converter::HandOver() {
  input_since_handover_ = 0;
  steps_.Start(sink_.Take(steps_.Take()));
}

void RunConversionLoop(ConverterInput& converter, ByteSource& source, ProgressListener& progress,
                       std::uint64_t& remaining_bytes) {
  // 64 KiB: large enough that reading costs little, small enough to stay in the cache while
  // the engine goes through it (measured faster than 256 KiB and 1 MiB).
  std::vector<char> buffer(std::size_t{1} << 16);
  ProgressCountdown countdown(progress, remaining_bytes);
  for (std::size_t size; (size = source.Read(buffer)) > 0;) {
    std::string_view rest(buffer.data(), size);
    while (!rest.empty()) {
      const std::size_t take = static_cast<std::size_t>(
          std::min<std::uint64_t>(rest.size(), countdown.BytesUntilTelling()));
      converter.Feed(rest.substr(0, take));
      rest.remove_prefix(take);
      countdown.Handled(take);
    }
  }
  converter.Finish();
}

}  // namespace velmorin::engine
