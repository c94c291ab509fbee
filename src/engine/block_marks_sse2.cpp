#include <emmintrin.h>

#include "engine/block_marks.h"
#include "engine/block_marks_kernels.h"
#include "engine/stop_bytes.h"

namespace velmorin::engine {
namespace {

// The bytes of `bytes` equal to one of `stops`.
template <std::size_t N>
__m128i EqualToAny(__m128i bytes, const std::array<unsigned char, N>& stops) {
  // Starting from no matches lets each stop simply be ORed in, whatever the length of the list.
  __m128i found = _mm_setzero_si128();
  for (const unsigned char stop : stops) {
    found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(stop))));
  }
  return found;
}

// The control bytes and DEL, and with Stops::kHighBytes every byte from 0x80 up.
template <class Stops>
__m128i Unprintable(__m128i bytes) {
  const __m128i del = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F));
  if constexpr (Stops::kHighBytes) {
    // Signed: the control bytes and every byte from 0x80 up compare below the space.
    return _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(' ')), del);
  } else {
    // Unsigned: the bytes no larger than the last control byte.
    const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    return _mm_or_si128(controls, del);
  }
}

}  // namespace

// x86-64: 16 bytes at a time.
template <class Stops>
void MarkBlocksSse2(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                    std::uint64_t* text_stops) {
  const __m128i line_feed = _mm_set1_epi8('\n');
  for (std::size_t block = 0; block < count; ++block, p += BlockMarks::kSize) {
    std::uint64_t tags = 0;
    std::uint64_t texts = 0;
    for (std::size_t i = 0; i < BlockMarks::kSize; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i tag =
          _mm_or_si128(_mm_cmpeq_epi8(bytes, line_feed), EqualToAny(bytes, kPrintableTagStops));
      const __m128i text =
          _mm_or_si128(Unprintable<Stops>(bytes), EqualToAny(bytes, Stops::kPrintable));
      tags |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(tag))} << i;
      texts |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(text))} << i;
    }
    tag_stops[block] = tags;
    text_stops[block] = texts;
  }
}

template void MarkBlocksSse2<DefaultTextStops>(const unsigned char*, std::size_t, std::uint64_t*,
                                               std::uint64_t*);
template void MarkBlocksSse2<UnicodeTextStops>(const unsigned char*, std::size_t, std::uint64_t*,
                                               std::uint64_t*);

}  // namespace velmorin::engine
