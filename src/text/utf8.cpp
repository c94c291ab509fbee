/*
 * Converts between Unicode characters and their UTF-8 bytes.
 */
#include "text/utf8.h"

namespace velmorin::text {

// The lead byte's top bits tell the length and each later byte carries six bits: U+20AC becomes E2
// 82 AC. The range of `c` is not checked, so callers must keep surrogates out, as Utf16Decoder
// does by replacing those without a partner.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t DecodeUtf8(const unsigned char* p) {
  switch (Utf8SequenceLength(p[0])) {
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
