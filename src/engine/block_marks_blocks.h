#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/block_marks.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include "engine/block_marks_avx2.h"
#define VELMORIN_HAS_AVX2_MARKING 1
#endif

namespace velmorin::engine {

// MarkBlock for `count` blocks from p, the marks stored apart: with AVX2 where the processor
// has it (half the instructions), else as the build marks a block.
inline void MarkBlocks(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                       std::uint64_t* text_stops) {
#if defined(VELMORIN_HAS_AVX2_MARKING)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    avx2::MarkBlocks(p, count, tag_stops, text_stops);
    return;
  }
#endif
  for (std::size_t block = 0; block < count; ++block, p += BlockMarks::kSize) {
    const BlockMarks marks = MarkBlock(p);
    tag_stops[block] = marks.tag_stops;
    text_stops[block] = marks.text_stops;
  }
}

}  // namespace velmorin::engine
