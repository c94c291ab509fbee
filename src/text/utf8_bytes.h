#pragma once

#include <cstdint>
#include <cstring>

namespace velmorin::text {

// What a byte from 0x80 up begins in UTF-8: how many continuation bytes follow it (0: it
// begins nothing), and the range of the first (narrower after E0 and F0, which would be
// overlong, ED, a surrogate, and F4, past U+10FFFF); the later ones lie in 0x80-0xBF.
struct Utf8Lead {
  unsigned char continuations;
  unsigned char lower;
  unsigned char upper;
};

constexpr Utf8Lead Utf8LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

// Whether the 8 (64) bytes at `p` are all ASCII: text is mostly ASCII, so it is skipped a
// word (a cache line) at a time.
inline bool AllAscii8(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return (word & 0x8080808080808080ull) == 0;
}

inline bool AllAscii64(const unsigned char* p) {
  std::uint64_t words[8];
  std::memcpy(words, p, 64);
  std::uint64_t any = 0;
  for (const std::uint64_t word : words) any |= word;
  return (any & 0x8080808080808080ull) == 0;
}

}  // namespace velmorin::text
