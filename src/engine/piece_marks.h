#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/block_marks.h"
#include "engine/stop_bytes.h"

namespace velmorin::engine {

// The stops of a piece of input (see BlockMarks), marked once for every block of 64 bytes
// before the piece is converted. A search then looks at the 64 bytes from its position in one
// go, across the end of a block without a test of its own, and only a run longer than that
// goes on block by block. The text stops are those of `Stops` (a TextStops of stop_bytes.h),
// the reading's own.
template <class Stops>
class BasicPieceMarks {
 public:
  static constexpr std::size_t kMaxPiece = std::size_t{1} << 16;

  // Marks [begin, end), at most kMaxPiece bytes. From `end` on, every position is a stop of
  // both kinds, so a search ends there at the latest.
  void Mark(const unsigned char* begin, const unsigned char* end) {
    begin_ = begin;
    const auto size = static_cast<std::size_t>(end - begin);
    const std::size_t full = size / BlockMarks::kSize;
    MarkBlocks<Stops>(begin, full, tag_stops_, text_stops_);
    // The last bytes, too few for a block, are marked from a copy; the rest of it is the end.
    // (An empty piece may have no address to copy from.)
    const std::size_t rest = size % BlockMarks::kSize;
    unsigned char tail[BlockMarks::kSize] = {};
    if (rest != 0) std::memcpy(tail, begin + full * BlockMarks::kSize, rest);
    MarkBlocks<Stops>(tail, 1, tag_stops_ + full, text_stops_ + full);
    const std::uint64_t past_end = ~std::uint64_t{0} << rest;
    tag_stops_[full] |= past_end;
    text_stops_[full] |= past_end;
    // Read by a search in the last block.
    tag_stops_[full + 1] = ~std::uint64_t{0};
    text_stops_[full + 1] = ~std::uint64_t{0};
  }

  // The first line feed, "<" or ">" from p on, or the end.
  const unsigned char* NextTagStop(const unsigned char* p) const { return Next(tag_stops_, p); }
  // The first byte from p on that ends a run of unchanged text, or the end.
  const unsigned char* NextTextStop(const unsigned char* p) const { return Next(text_stops_, p); }

 private:
  static constexpr std::size_t kBlocks = kMaxPiece / BlockMarks::kSize + 2;

  const unsigned char* Next(const std::uint64_t* stops, const unsigned char* p) const {
    const auto offset = static_cast<std::size_t>(p - begin_);
    if constexpr (std::endian::native == std::endian::little) {
      // The marks as bits in memory order: eight bytes read from the byte of p's mark hold
      // the marks of at least the next 57 positions.
      const auto* const bits = reinterpret_cast<const unsigned char*>(stops);
      std::uint64_t ahead;
      std::memcpy(&ahead, bits + offset / 8, 8);
      ahead >>= offset % 8;
      if (ahead != 0) return p + std::countr_zero(ahead);
      // Nothing before the next multiple of 64 positions from p's byte: on from there.
      for (std::size_t at = offset / 8 + 8;; at += 8) {
        std::memcpy(&ahead, bits + at, 8);
        if (ahead != 0) return begin_ + 8 * at + std::countr_zero(ahead);
      }
    }
    std::size_t block = offset / BlockMarks::kSize;
    const std::size_t shift = offset % BlockMarks::kSize;
    // The 64 positions from p: the rest of this block, then the start of the next one.
    const std::uint64_t ahead = (stops[block] >> shift) | (stops[block + 1] << (63 - shift) << 1);
    if (ahead != 0) return p + std::countr_zero(ahead);
    // Nothing in the 64 bytes from p, so nothing before p + 64 in the next block either.
    for (++block; stops[block] == 0; ++block) {
    }
    return begin_ + block * BlockMarks::kSize + std::countr_zero(stops[block]);
  }

  const unsigned char* begin_ = nullptr;
  std::uint64_t tag_stops_[kBlocks];
  std::uint64_t text_stops_[kBlocks];
};

using PieceMarks = BasicPieceMarks<DefaultTextStops>;
using UnicodePieceMarks = BasicPieceMarks<UnicodeTextStops>;

}  // namespace velmorin::engine
