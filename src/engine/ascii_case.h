#pragma once

#include <cstdint>

namespace velmorin::engine {

// Tag words are compared without regard to the case of ASCII letters; other bytes stay.
constexpr unsigned char LowerAscii(unsigned char b) {
  return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

// LowerAscii of the eight bytes of a word at once, without a branch.
constexpr std::uint64_t LowerAsciiWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const std::uint64_t low_bits = word & ~kHighs;
  // Per byte, with no carry into the next: the high bit is set from "A" up, and past "Z".
  const std::uint64_t from_a = low_bits + (0x80 - 'A') * kOnes;
  const std::uint64_t past_z = low_bits + (0x80 - 'Z' - 1) * kOnes;
  const std::uint64_t upper = from_a & ~past_z & ~word & kHighs;
  return word | (upper >> 2);  // 0x80 >> 2 is the case bit, 0x20
}

}  // namespace velmorin::engine
