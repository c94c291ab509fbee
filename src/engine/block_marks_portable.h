#pragma once

#include <cstdint>

#include "engine/block_marks.h"

namespace velmorin::engine::portable {

// Without SSE2: a byte at a time, the same marks.
inline BlockMarks MarkBlock(const unsigned char* p) {
  BlockMarks marks;
  for (std::size_t i = 0; i < BlockMarks::kSize; ++i) {
    const unsigned char b = p[i];
    const bool tag = b == '<' || b == '>';
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (tag || b == '\n') marks.tag_stops |= bit;
    if (tag || b < 0x20 || b >= 0x7F || b == '&' || b == '`' || b == '|') marks.text_stops |= bit;
  }
  return marks;
}

}  // namespace velmorin::engine::portable
