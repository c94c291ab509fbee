#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace velmorin::engine {

// The bytes of `word` that equal one of `stops`, each marked by its high bit; the lowest mark
// is exact (marks above it may be false).
template <unsigned char... kStops>
constexpr std::uint64_t StopsInWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  // A byte of `word ^ (stop * kOnes)` is zero where the byte equals the stop; the usual
  // zero-byte test marks it with its high bit.
  return ((((word ^ (kStops * kOnes)) - kOnes) & ~(word ^ (kStops * kOnes))) | ...) & kHighs;
}

// The first byte of [p, end) that is a stop, or end, looked for eight bytes at a time:
// `word_stops(word)` marks the stops among the eight bytes of a word with a bit set in each
// (the lowest marked byte exact, marks above it may be false), `is_stop(byte)` tells one byte;
// it takes the bytes of the last word, fewer than eight, and all of them where the machine is
// not little-endian.
template <typename WordStops, typename IsStop>
[[gnu::always_inline]] inline const unsigned char* FindFirstByWords(const unsigned char* p,
                                                                    const unsigned char* end,
                                                                    WordStops word_stops,
                                                                    IsStop is_stop) {
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (const std::uint64_t found = word_stops(word); found != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return p + std::countr_zero(found) / 8;
      } else {
        break;  // found by the byte loop below
      }
    }
    p += 8;
  }
  while (p < end && !is_stop(*p)) ++p;
  return p;
}

// The first byte of [p, end) that equals one of `stops`, or end: tag and entity texts are long
// runs in which only a few byte values matter.
template <unsigned char... kStops>
[[gnu::always_inline]] inline const unsigned char* FindFirstOf(const unsigned char* p,
                                                               const unsigned char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    // Sixteen bytes at a time first, compared whole (the compiler's vectors: one compare of
    // each stop and no carries to mend, where a word of eight takes four steps a stop).
    using Bytes = unsigned char __attribute__((vector_size(16)));
    while (end - p >= 16) {
      Bytes bytes;
      std::memcpy(&bytes, p, 16);
      const auto hits = ((bytes == (Bytes{} + kStops)) | ...);
      std::uint64_t halves[2];
      std::memcpy(halves, &hits, 16);
      if (halves[0] != 0) return p + std::countr_zero(halves[0]) / 8;
      if (halves[1] != 0) return p + 8 + std::countr_zero(halves[1]) / 8;
      p += 16;
    }
  }
  return FindFirstByWords(
      p, end, [](std::uint64_t word) { return StopsInWord<kStops...>(word); },
      [](unsigned char b) { return ((b == kStops) || ...); });
}

// The first byte of [p, end) that is not `kByte`, or end: the end of a run of one byte value.
template <unsigned char kByte>
[[gnu::always_inline]] inline const unsigned char* FindFirstNot(const unsigned char* p,
                                                                const unsigned char* end) {
  constexpr std::uint64_t kRun = kByte * 0x0101010101010101ull;
  return FindFirstByWords(
      p, end, [](std::uint64_t word) { return word ^ kRun; },
      [](unsigned char b) { return b != kByte; });
}

// The first byte of [p, end) below `kLimit` (at most 0x80), or end.
template <unsigned char kLimit>
[[gnu::always_inline]] inline const unsigned char* FindFirstBelow(const unsigned char* p,
                                                                  const unsigned char* end) {
  static_assert(kLimit <= 0x80);
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  // As in StopsInWord: bytes below the limit borrow into their high bit, which is clear in
  // them.
  return FindFirstByWords(
      p, end, [](std::uint64_t word) { return (word - kLimit * kOnes) & ~word & kHighs; },
      [](unsigned char b) { return b < kLimit; });
}

}  // namespace velmorin::engine
