/*
 * Marks a single 64-byte block and returns both masks together, built from four steps of 16 bytes.
 * The bracket comparison is computed once and feeds both masks; each then adds the stops that
 * matter to it alone.
 */
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "engine/block_marks.h"

namespace velmorin::engine {

inline BlockMarks MarkBlock(const unsigned char* p) {
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i tag_open = _mm_set1_epi8('<');
  const __m128i tag_close = _mm_set1_epi8('>');
  const __m128i entity_open = _mm_set1_epi8('&');
  const __m128i backquote = _mm_set1_epi8('`');
  const __m128i bar = _mm_set1_epi8('|');
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i space = _mm_set1_epi8(' ');
  BlockMarks marks;
  for (std::size_t i = 0; i < BlockMarks::kSize; i += 16) {
    // The unaligned load lets p point anywhere, but all 64 bytes from it must be readable.
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i tags =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, tag_open), _mm_cmpeq_epi8(bytes, tag_close));
    // Signed: the control bytes and every byte from 0x80 up compare below the space.
    const __m128i unprintable =
        _mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, del));
    // These three end a run of text but not a run inside a tag, so they stay out of the tag mask.
    const __m128i own_meaning =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, entity_open),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, backquote), _mm_cmpeq_epi8(bytes, bar)));
    const auto tag_bits = static_cast<std::uint16_t>(
        _mm_movemask_epi8(_mm_or_si128(tags, _mm_cmpeq_epi8(bytes, line_feed))));
    // No line feed test is needed here: 0x0A is already among the unprintable bytes.
    const auto text_bits = static_cast<std::uint16_t>(
        _mm_movemask_epi8(_mm_or_si128(tags, _mm_or_si128(unprintable, own_meaning))));
    marks.tag_stops |= std::uint64_t{tag_bits} << i;
    marks.text_stops |= std::uint64_t{text_bits} << i;
  }
  return marks;
}

}  // namespace velmorin::engine
