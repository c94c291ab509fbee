/*
 * Encodes one character as UTF-8, with the string form built on the array form.
 */
#include "text/utf8.h"

namespace velmorin::text {

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  // Both arguments are evaluated before append runs, so the array is filled by the time it is
  // read.
  out.append(bytes, EncodeUtf8(c, bytes));
}

std::size_t EncodeUtf8(char32_t c, char (&out)[4]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    // U+FFFD gives 0xE0 | 0xF, 0x80 | 0x3F and 0x80 | 0x3D: EF BF BD.
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

}  // namespace velmorin::text
