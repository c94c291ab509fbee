#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmorin::engine {

// A way of marking blocks (see MarkBlocks); every kernel gives the same marks.
using MarkBlocksKernel = void (*)(const unsigned char* p, std::size_t count,
                                  std::uint64_t* tag_stops, std::uint64_t* text_stops);

// A kernel built for the text stops `Stops`.
template <class Stops>
struct BlockMarker {
  std::string_view name;
  MarkBlocksKernel mark;
  bool (*available)();  // whether this processor can run it
};

// The kernels built for this processor family, the fastest last; the same names, in the same
// order, for every kind of text stops.
template <class Stops>
std::span<const BlockMarker<Stops>> BlockMarkers();

// The kernel MarkBlocks uses: the one named by the environment variable kKernelVariable when
// this processor can run it (so that every kernel can be tested on one machine), else the
// fastest available.
template <class Stops>
const BlockMarker<Stops>& ChosenBlockMarker();
inline constexpr const char* kKernelVariable = "VELMORIN_KERNEL";

// The kernels, one file each, built for DefaultTextStops and UnicodeTextStops.
template <class Stops>
void MarkBlocksPortable(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                        std::uint64_t* text_stops);
template <class Stops>
void MarkBlocksSse2(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                    std::uint64_t* text_stops);
template <class Stops>
void MarkBlocksAvx2(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                    std::uint64_t* text_stops);

}  // namespace velmorin::engine
