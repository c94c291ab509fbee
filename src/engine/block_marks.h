#pragma once

#include <cstddef>
#include <cstdint>

namespace velmorin::engine {

// Which bytes of a block of 64 end a run in each mark-up state: bit i stands for byte i.
// Marking a block once and then hopping from mark to mark costs a few instructions per run
// instead of a test per byte, and no hard-to-predict branch at the end of each run.
struct BlockMarks {
  static constexpr std::size_t kSize = 64;

  // In a tag, and with text off: line feed, "<", ">".
  std::uint64_t tag_stops = 0;
  // In ordinary text, every byte that the translation does not leave as it is among printable
  // ASCII: control bytes, DEL, bytes from 0x80 up, "`", "|", and "<", ">", "&".
  std::uint64_t text_stops = 0;
};

}  // namespace velmorin::engine

// MarkBlock(p): the marks of the 64 bytes from p, all of which must be readable.
#if defined(__SSE2__)
#include "engine/block_marks_sse2.h"
#else
#include "engine/block_marks_portable.h"
namespace velmorin::engine {
using portable::MarkBlock;
}
#endif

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
