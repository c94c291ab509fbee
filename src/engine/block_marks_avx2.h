/*
 * Turns each 64-byte block into two 64-bit masks in two steps of 32 bytes. Comparisons fill every
 * matching byte with ones, movemask gathers one bit from each byte, and the two halves are joined
 * by shifting. Angle brackets go into both masks, while the backquote, bar and ampersand go into
 * the text mask only.
 */
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "engine/block_marks.h"

namespace velmorin::engine::avx2 {

// MarkBlock for `count` blocks from p, 32 bytes at a time, for processors with AVX2; the
// caller makes sure the processor has it.
[[gnu::target("avx2")]] inline void MarkBlocks(const unsigned char* p, std::size_t count,
                                               std::uint64_t* tag_stops,
                                               std::uint64_t* text_stops) {
  const __m256i line_feed = _mm256_set1_epi8('\n');
  const __m256i tag_open = _mm256_set1_epi8('<');
  const __m256i tag_close = _mm256_set1_epi8('>');
  const __m256i entity_open = _mm256_set1_epi8('&');
  const __m256i backquote = _mm256_set1_epi8('`');
  const __m256i bar = _mm256_set1_epi8('|');
  // DEL is 127, above the space even as a signed byte, so it needs its own equality test.
  const __m256i del = _mm256_set1_epi8(0x7F);
  const __m256i space = _mm256_set1_epi8(' ');
  for (std::size_t block = 0; block < count; ++block, p += BlockMarks::kSize) {
    std::uint64_t tags = 0;
    std::uint64_t texts = 0;
    for (std::size_t i = 0; i < BlockMarks::kSize; i += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      const __m256i angles =
          _mm256_or_si256(_mm256_cmpeq_epi8(bytes, tag_open), _mm256_cmpeq_epi8(bytes, tag_close));
      // Signed: the control bytes and every byte from 0x80 up compare below the space.
      const __m256i unprintable =
          _mm256_or_si256(_mm256_cmpgt_epi8(space, bytes), _mm256_cmpeq_epi8(bytes, del));
      const __m256i own_meaning = _mm256_or_si256(
          _mm256_cmpeq_epi8(bytes, entity_open),
          _mm256_or_si256(_mm256_cmpeq_epi8(bytes, backquote), _mm256_cmpeq_epi8(bytes, bar)));
      // The movemask result is a signed int: widened without this cast, a stop at byte 31 would
      // extend its sign and mark bytes 32 to 63 too.
      const auto tag_bits = static_cast<std::uint32_t>(
          _mm256_movemask_epi8(_mm256_or_si256(angles, _mm256_cmpeq_epi8(bytes, line_feed))));
      const auto text_bits = static_cast<std::uint32_t>(
          _mm256_movemask_epi8(_mm256_or_si256(angles, _mm256_or_si256(unprintable, own_meaning))));
      // A stop at byte 40 is bit 8 of the second half, and the shift by 32 puts it at bit 40.
      tags |= std::uint64_t{tag_bits} << i;
      texts |= std::uint64_t{text_bits} << i;
    }
    tag_stops[block] = tags;
    text_stops[block] = texts;
  }
}

}  // namespace velmorin::engine::avx2
