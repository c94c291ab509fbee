#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmorin::text {

// How text outside the program is encoded.
enum class TextEncoding {
  kUtf8,
  kCp437,    // code page 437 itself: bytes pass unchanged
  kCodeset,  // the locale's other codeset (ISO-8859-1; ASCII in the C locale), through tables
};

// The Unicode character a code page 437 byte shows on the PC screen (byte 255, a blank there,
// is the no-break space U+00A0; control bytes show as their screen glyphs).
char32_t Cp437ToUnicode(unsigned char b);

// The code page 437 byte that shows `c`, if any (ASCII is itself, control characters too).
std::optional<unsigned char> UnicodeToCp437(char32_t c);

// Code page 437 text as UTF-8.
std::string Cp437ToUtf8(std::string_view text);

// UTF-8 text as code page 437; characters that code page 437 lacks are dropped, and so are
// invalid UTF-8 sequences. ASCII, control characters included, stays as it is; the screen
// glyphs of the control bytes map back to those bytes.
std::string Utf8ToCp437(std::string_view text);

// The length of the UTF-8 sequence that `lead` starts: 1 for ASCII, 2 to 4, or 0 for a byte
// that cannot start a character.
std::size_t Utf8SequenceLength(unsigned char lead);

// True when the locale's character set (LC_CTYPE, from the environment) is UTF-8.
bool LocaleIsUtf8();

// The locale's encoding: kUtf8 when LocaleIsUtf8(), kCp437 for the codeset IBM437, else
// kCodeset, whose tables LocaleCodesetTable() (codeset_table.h) holds.
TextEncoding LocaleEncoding();

// Code page 437 text in `encoding`, and back. What the other side lacks: in kCodeset a
// visible stand-in ("?") on the way out, nothing on the way in (as for UTF-8).
std::string Cp437ToEncoding(std::string_view text, TextEncoding encoding);
std::string EncodingToCp437(std::string_view text, TextEncoding encoding);

// Text from outside (a file name from the command line) as code page 437 for the screen
// only: each character that code page 437 cannot show, each invalid sequence and each control
// character becomes "?", so the terminal never acts on a byte of a name.
std::string ShowableCp437(std::string_view text, TextEncoding encoding);
std::string LocaleToShowableCp437(std::string_view text);

// The same in the locale's encoding: arguments and typed text come in through
// LocaleToCp437, screen text goes out through Cp437ToLocale.
std::string LocaleToCp437(std::string_view text);
std::string Cp437ToLocale(std::string_view text);

}  // namespace velmorin::text
