#pragma once

#include <array>
#include <string_view>

namespace velmorin::text {

// How a character is written in code page 437 text that is meant to be read, printed or shown
// by a terminal. As its byte where the code page has it as a printable one; else as the
// characters its compatibility decomposition gives (with the look-alike quotation marks,
// dashes and spaces lumped to their ASCII forms) without marks and without the characters that show
// nothing, where all of them are printable in code page 437 ("ﬁ" "fi", "ő" "o", "…" "...",
// "’" "'"); else "?". A mark or an invisible character alone (a combining accent, a soft
// hyphen, a zero-width space) and a control character are written as nothing.
//
// No control byte is ever written: the screen glyphs of the bytes below 32 and of 127 ("♪" is
// a carriage return, "→" the DOS end of file, "←" an escape) would end a line, cut the file or
// drive the terminal that shows it. The bullet "•", whose glyph is the bell's, is written as
// "∙" (249); the no-break spaces as 255, so that they still never break a line.
struct Cp437Form {
  static constexpr unsigned kMaxLength = 7;

  unsigned char length = 0;
  std::array<char, kMaxLength> bytes{};

  std::string_view View() const { return {bytes.data(), length}; }
};

// The form of `c`, a Unicode scalar value; ASCII gives itself, control characters included
// (so that callers keep the white space they act on).
Cp437Form Cp437FormOf(char32_t c);

// The UTF-8 form of the character that a code page 437 byte shows (1 to 3 bytes).
std::string_view Cp437ByteAsUtf8(unsigned char b);

}  // namespace velmorin::text
