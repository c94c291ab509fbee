#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmorin::engine {

// The bytes that move the mark-up state ("<", ">", "&", ";"): bit i of the result stands for
// byte i of the 64 from p, all of which must be readable. A slice is scanned from one of them
// to the next.
inline std::uint64_t MarkupBytesPortable(const unsigned char* p) {
  std::uint64_t marks = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    const unsigned char b = p[i];
    if (b == '<' || b == '>' || b == '&' || b == ';') marks |= std::uint64_t{1} << i;
  }
  return marks;
}

// The same, 16 bytes at a time where the build has SSE2.
inline std::uint64_t MarkupBytes(const unsigned char* p) {
#if defined(__SSE2__)
  std::uint64_t marks = 0;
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
    const auto found = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_or_si128(tags, entities)));
    marks |= std::uint64_t{found} << i;
  }
  return marks;
#else
  return MarkupBytesPortable(p);
#endif
}

}  // namespace velmorin::engine
