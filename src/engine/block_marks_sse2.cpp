/*
 * Marks blocks in four steps of 16 bytes, comparing each step with the stop lists shared through
 * stop_bytes.h and adding the control, DEL and non-ASCII bytes by range. Each step yields 16 bits
 * per mask, which are shifted to their place in the block's two words.
 */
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

}  // namespace

// x86-64: 16 bytes at a time.
void MarkBlocksSse2(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                    std::uint64_t* text_stops) {
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i space = _mm_set1_epi8(' ');
  for (std::size_t block = 0; block < count; ++block, p += BlockMarks::kSize) {
    std::uint64_t tags = 0;
    std::uint64_t texts = 0;
    for (std::size_t i = 0; i < BlockMarks::kSize; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      // The line feed is tested apart from the list here; the text mask gets it from the range
      // test below, as 0x0A is less than 0x20.
      const __m128i tag =
          _mm_or_si128(_mm_cmpeq_epi8(bytes, line_feed), EqualToAny(bytes, kPrintableTagStops));
      // Signed: the control bytes and every byte from 0x80 up compare below the space.
      const __m128i unprintable =
          _mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, del));
      const __m128i text = _mm_or_si128(unprintable, EqualToAny(bytes, kPrintableTextStops));
      // With i at 48, a stop at byte 50 is bit 2 of the step and becomes bit 50 of the word.
      tags |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(tag))} << i;
      texts |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(text))} << i;
    }
    tag_stops[block] = tags;
    text_stops[block] = texts;
  }
}

}  // namespace velmorin::engine
