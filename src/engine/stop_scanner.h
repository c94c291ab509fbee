#pragma once

#include <bit>
#include <cstdint>

#include "engine/block_marks.h"
#include "engine/byte_search.h"

namespace velmorin::engine {

// Finds the next byte that ends a run, block by block: each block of 64 bytes is marked once,
// then every run that ends in it is found from its marks. The converter asks for positions
// that only go forward within a buffer; one before the marked block would mark a block anew.
class StopScanner {
 public:
  // Before a new buffer: it may lie where the last one did, with other bytes.
  void Forget() { block_ = nullptr; }

  // The first line feed, "<" or ">" in [p, end), or end.
  const unsigned char* NextTagStop(const unsigned char* p, const unsigned char* end) {
    return Next<&BlockMarks::tag_stops>(p, end,
                                        [](const unsigned char* from, const unsigned char* to) {
                                          return FindFirstOf<'\n', '<', '>'>(from, to);
                                        });
  }

  // The first byte in [p, end) that ends a run of unchanged text (see BlockMarks), or end.
  const unsigned char* NextTextStop(const unsigned char* p, const unsigned char* end) {
    return Next<&BlockMarks::text_stops>(
        p, end, [](const unsigned char* from, const unsigned char* to) {
          return FindFirstNotPrintableOr<'<', '>', '&', '`', '|'>(from, to);
        });
  }

 private:
  template <std::uint64_t BlockMarks::*kStops, typename Tail>
  [[gnu::always_inline]] const unsigned char* Next(const unsigned char* p, const unsigned char* end,
                                                   Tail tail) {
    for (;;) {
      // Unsigned: a position before the block is outside it too. No real address lies within
      // 64 bytes of the null block.
      const std::uintptr_t offset =
          reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(block_);
      if (offset < BlockMarks::kSize) {
        const std::uint64_t ahead = marks_.*kStops >> offset;
        if (ahead != 0) return p + std::countr_zero(ahead);
        p = block_ + BlockMarks::kSize;
      }
      // The last bytes of a buffer, too few for a block, are searched directly.
      if (static_cast<std::size_t>(end - p) < BlockMarks::kSize) return tail(p, end);
      block_ = p;
      marks_ = MarkBlock(p);
    }
  }

  const unsigned char* block_ = nullptr;  // marks_ holds the marks of [block_, block_ + 64)
  BlockMarks marks_;
};

}  // namespace velmorin::engine
