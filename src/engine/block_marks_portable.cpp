/*
 * Marks the stop bytes of blocks without vector instructions: a table built at compile time
 * classifies each byte value, and the loop gathers the classes into two 64-bit masks per block,
 * bit i for byte i.
 */
#include <array>

#include "engine/block_marks.h"
#include "engine/block_marks_kernels.h"
#include "engine/stop_bytes.h"

namespace velmorin::engine {
namespace {

// Per byte value: bit 0 a tag stop, bit 1 a text stop.
template <class Stops>
constexpr std::array<unsigned char, 256> kStopKinds = [] {
  std::array<unsigned char, 256> kinds{};
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    kinds[byte] = static_cast<unsigned char>((IsTagStop(byte) ? 1 : 0) | (Stops::Is(byte) ? 2 : 0));
  }
  return kinds;
}();

}  // namespace

// Any processor: a byte at a time.
template <class Stops>
void MarkBlocksPortable(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                        std::uint64_t* text_stops) {
  for (std::size_t block = 0; block < count; ++block, p += BlockMarks::kSize) {
    std::uint64_t tags = 0;
    std::uint64_t texts = 0;
    for (std::size_t i = 0; i < BlockMarks::kSize; ++i) {
      const unsigned kinds = kStopKinds<Stops>[p[i]];
      // Widened before the shift, so bits above 31 survive: kinds 3 at i = 40 sets bit 40 in both
      // masks.
      tags |= std::uint64_t{kinds & 1u} << i;
      texts |= std::uint64_t{kinds >> 1} << i;
    }
    tag_stops[block] = tags;
    text_stops[block] = texts;
  }
}

// The template's body is in this source file, so other files link to these instantiations; a new
// kind of stops needs its own.
template void MarkBlocksPortable<DefaultTextStops>(const unsigned char*, std::size_t,
                                                   std::uint64_t*, std::uint64_t*);
template void MarkBlocksPortable<UnicodeTextStops>(const unsigned char*, std::size_t,
                                                   std::uint64_t*, std::uint64_t*);

}  // namespace velmorin::engine
