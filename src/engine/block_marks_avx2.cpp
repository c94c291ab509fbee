#include <immintrin.h>

#include "engine/block_marks.h"
#include "engine/block_marks_kernels.h"
#include "engine/stop_bytes.h"

namespace velmorin::engine {
namespace {

// The bytes of `bytes` equal to one of `stops`.
template <std::size_t N>
[[gnu::target("avx2")]] __m256i EqualToAny(__m256i bytes,
                                           const std::array<unsigned char, N>& stops) {
  __m256i found = _mm256_setzero_si256();
  for (const unsigned char stop : stops) {
    found =
        _mm256_or_si256(found, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(stop))));
  }
  return found;
}

// The control bytes and DEL, and with Stops::kHighBytes every byte from 0x80 up.
template <class Stops>
[[gnu::target("avx2")]] __m256i Unprintable(__m256i bytes) {
  const __m256i del = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x7F));
  if constexpr (Stops::kHighBytes) {
    // Signed: the control bytes and every byte from 0x80 up compare below the space.
    return _mm256_or_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(' '), bytes), del);
  } else {
    // Unsigned: the bytes no larger than the last control byte.
    const __m256i controls =
        _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(0x1F)), bytes);
    return _mm256_or_si256(controls, del);
  }
}

// x86-64 processors with AVX2: 32 bytes at a time. Only this code is built for AVX2 (not the
// whole file, whose inline functions from headers could otherwise stand in for others'). A
// template of its own: a target given to the definition of a template declared without one is
// lost on its instantiations.
template <class Stops>
[[gnu::target("avx2")]] void MarkAvx2(const unsigned char* p, std::size_t count,
                                      std::uint64_t* tag_stops, std::uint64_t* text_stops) {
  const __m256i line_feed = _mm256_set1_epi8('\n');
  for (std::size_t block = 0; block < count; ++block, p += BlockMarks::kSize) {
    std::uint64_t tags = 0;
    std::uint64_t texts = 0;
    for (std::size_t i = 0; i < BlockMarks::kSize; i += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      const __m256i tag = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, line_feed),
                                          EqualToAny(bytes, kPrintableTagStops));
      const __m256i text =
          _mm256_or_si256(Unprintable<Stops>(bytes), EqualToAny(bytes, Stops::kPrintable));
      tags |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(tag))} << i;
      texts |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(text))} << i;
    }
    tag_stops[block] = tags;
    text_stops[block] = texts;
  }
}

}  // namespace

template <class Stops>
void MarkBlocksAvx2(const unsigned char* p, std::size_t count, std::uint64_t* tag_stops,
                    std::uint64_t* text_stops) {
  MarkAvx2<Stops>(p, count, tag_stops, text_stops);
}

template void MarkBlocksAvx2<DefaultTextStops>(const unsigned char*, std::size_t, std::uint64_t*,
                                               std::uint64_t*);
template void MarkBlocksAvx2<UnicodeTextStops>(const unsigned char*, std::size_t, std::uint64_t*,
                                               std::uint64_t*);

}  // namespace velmorin::engine
