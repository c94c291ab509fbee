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

// The first byte of [p, end) that equals one of `stops`, or end. Looks at eight bytes at a
// time: tag and entity texts are long runs in which only a few byte values matter.
template <unsigned char... kStops>
[[gnu::always_inline]] inline const unsigned char* FindFirstOf(const unsigned char* p,
                                                               const unsigned char* end) {
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t found = StopsInWord<kStops...>(word);
    if (found != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return p + std::countr_zero(found) / 8;
      } else {
        break;  // found by the byte loop below
      }
    }
    p += 8;
  }
  while (p < end && ((*p != kStops) && ...)) ++p;
  return p;
}

// The first byte of [p, end) that is not `kByte`, or end, eight bytes at a time: the end of a
// run of one byte value.
template <unsigned char kByte>
[[gnu::always_inline]] inline const unsigned char* FindFirstNot(const unsigned char* p,
                                                                const unsigned char* end) {
  constexpr std::uint64_t kRun = kByte * 0x0101010101010101ull;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t differs = word ^ kRun;
    if (differs != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return p + std::countr_zero(differs) / 8;
      } else {
        break;
      }
    }
    p += 8;
  }
  while (p < end && *p == kByte) ++p;
  return p;
}

// The first byte of [p, end) below `kLimit` (at most 0x80), or end, eight bytes at a time.
template <unsigned char kLimit>
[[gnu::always_inline]] inline const unsigned char* FindFirstBelow(const unsigned char* p,
                                                                  const unsigned char* end) {
  static_assert(kLimit <= 0x80);
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    // As above: bytes below the limit borrow into their high bit, which is clear in them.
    const std::uint64_t found = (word - kLimit * kOnes) & ~word & kHighs;
    if (found != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return p + std::countr_zero(found) / 8;
      } else {
        break;
      }
    }
    p += 8;
  }
  while (p < end && *p >= kLimit) ++p;
  return p;
}

}  // namespace velmorin::engine
