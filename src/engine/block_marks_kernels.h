#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmorin::engine {

// A way of marking blocks (see MarkBlocks); every kernel gives the same marks.
using MarkBlocksKernel = void (*)(const unsigned char* p, std::size_t count,
                                  std::uint64_t* tag_stops, std::uint64_t* text_stops);

struct BlockMarker {
  std::string_view name;
  MarkBlocksKernel mark;
  bool (*available)();  // whether this processor can run it
};

// The kernels built for this processor family, the fastest last.
std::span<const BlockMarker> BlockMarkers();

// The kernel MarkBlocks uses: the one named by the environment variable kKernelVariable when
// this processor can run it (so that every kernel can be tested on one machine), else the
// fastest available.
const BlockMarker& ChosenBlockMarker();
inline constexpr const char* kKernelVariable = "VELMORIN_KERNEL";

// The kernels, one file each.
void MarkBlocksPortable(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                        std::uint64_t* text_stops);
void MarkBlocksSse2(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                    std::uint64_t* text_stops);
void MarkBlocksAvx2(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                    std::uint64_t* text_stops);

}  // namespace velmorin::engine
