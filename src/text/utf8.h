#pragma once

#include <cstddef>
#include <string>

namespace velmorin::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of `c`, a Unicode scalar value (not a surrogate, at most 0x10FFFF).
void AppendUtf8(std::string& out, char32_t c);
// Writes the UTF-8 form of the scalar value `c` to `out`; returns its length (1 to 4).
std::size_t EncodeUtf8(char32_t c, char (&out)[4]);

// The length of the sequence that a valid lead byte begins (1 to 4); 1 for any other byte. (A
// name of its own: cp437.h's Utf8SequenceLength gives 0 for such a byte.)
inline std::size_t Utf8CharacterLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF8 ? 4 : 1;
}

// The character that the valid sequence at `p` (of Utf8CharacterLength(*p) bytes) encodes.
inline char32_t DecodeUtf8(const unsigned char* p) {
  switch (Utf8CharacterLength(p[0])) {
    case 2:
      return char32_t{p[0] & 0x1Fu} << 6 | (p[1] & 0x3Fu);
    case 3:
      return char32_t{p[0] & 0x0Fu} << 12 | char32_t{p[1] & 0x3Fu} << 6 | (p[2] & 0x3Fu);
    case 4:
      return char32_t{p[0] & 0x07u} << 18 | char32_t{p[1] & 0x3Fu} << 12 |
             char32_t{p[2] & 0x3Fu} << 6 | (p[3] & 0x3Fu);
    default:
      return p[0];
  }
}

}  // namespace velmorin::text
