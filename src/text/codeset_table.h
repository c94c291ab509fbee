#pragma once

#include <array>
#include <optional>
#include <string>

namespace velmorin::text {

// Code page 437 in another codeset than UTF-8 (ISO-8859-1, KOI8-R, ASCII in the C locale), one
// byte at a time both ways, for the screen and the keyboard. Built once from the system's
// conversions; a codeset that the system cannot convert is taken as ASCII.
class CodesetTable {
 public:
  // What the screen shows for what the codeset lacks, and for the control glyphs of code page
  // 437, which the codeset would send as controls.
  static constexpr char kStandIn = '?';

  explicit CodesetTable(const std::string& codeset);

  // The bytes in the codeset that show code page 437 byte `b`; kStandIn when it lacks the
  // character. Byte 0 shows as a space, and so does byte 255 (the no-break space) where the
  // codeset lacks it.
  const std::string& Shown(unsigned char b) const { return shown_[b]; }
  // The code page 437 byte for a single byte of the codeset; ASCII bytes, control bytes
  // included, are themselves. Empty when code page 437 lacks the character, or the byte is no
  // character of its own (part of a longer one in a codeset of several bytes per character).
  std::optional<unsigned char> Cp437Of(unsigned char byte) const { return cp437_of_[byte]; }

 private:
  std::array<std::string, 256> shown_;
  std::array<std::optional<unsigned char>, 256> cp437_of_;
};

// The table of the locale's codeset (LC_CTYPE, from the environment), built on first use.
const CodesetTable& LocaleCodesetTable();

}  // namespace velmorin::text
