#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmorin::text {

// How text outside the program is encoded: UTF-8, or single bytes taken as code page 437.
enum class TextEncoding { kUtf8, kCp437 };

// The Unicode character a code page 437 byte shows on the PC screen (byte 255, a blank there,
// is the no-break space U+00A0; control bytes show as their screen glyphs).
char32_t Cp437ToUnicode(unsigned char b);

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

// The locale's encoding: kUtf8 when LocaleIsUtf8(), else kCp437 (bytes pass unchanged).
TextEncoding LocaleEncoding();

// Code page 437 text in `encoding`, and back.
std::string Cp437ToEncoding(std::string_view text, TextEncoding encoding);
std::string EncodingToCp437(std::string_view text, TextEncoding encoding);

// The same in the locale's encoding: arguments and typed text come in through
// LocaleToCp437, screen text goes out through Cp437ToLocale.
std::string LocaleToCp437(std::string_view text);
std::string Cp437ToLocale(std::string_view text);

}  // namespace velmorin::text
