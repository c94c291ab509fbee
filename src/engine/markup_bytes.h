#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmorin::engine {

// The bytes that move the mark-up state among the 64 from p, all of which must be readable:
// bit i of each mask stands for byte i. A slice is scanned from one of them to the next.
struct MarkupMarks {
  std::uint64_t tags = 0;      // "<" and ">"
  std::uint64_t entities = 0;  // "&" and ";"
  bool operator==(const MarkupMarks&) const = default;
};

inline MarkupMarks MarkupBytesPortable(const unsigned char* p) {
  MarkupMarks marks;
  for (std::size_t i = 0; i < 64; ++i) {
    const unsigned char b = p[i];
    if (b == '<' || b == '>') marks.tags |= std::uint64_t{1} << i;
    if (b == '&' || b == ';') marks.entities |= std::uint64_t{1} << i;
  }
  return marks;
}

// The same, 16 bytes at a time where the build has SSE2.
inline MarkupMarks MarkupBytes(const unsigned char* p) {
#if defined(__SSE2__)
  MarkupMarks marks;
  const __m128i tag_open = _mm_set1_epi8('<');
  const __m128i tag_close = _mm_set1_epi8('>');
  const __m128i entity_open = _mm_set1_epi8('&');
  const __m128i entity_close = _mm_set1_epi8(';');
  for (std::size_t i = 0; i < 64; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i tags =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, tag_open), _mm_cmpeq_epi8(bytes, tag_close));
    const __m128i entities =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, entity_open), _mm_cmpeq_epi8(bytes, entity_close));
    marks.tags |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(tags))} << i;
    marks.entities |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(entities))} << i;
  }
  return marks;
#else
  return MarkupBytesPortable(p);
#endif
}

}  // namespace velmorin::engine
