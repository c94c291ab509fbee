/*
 * Checks how a single Unicode character is written in code page 437 bytes. A table pins chosen
 * forms, from a byte of the page's own through a decomposition to a question mark or nothing, and
 * a sweep of the code points above ASCII then checks the length and the absence of control bytes.
 * The last test holds the UTF-8 lookup for one byte to what Cp437ToUtf8 gives for the same byte,
 * so the two can't drift apart.
 */
#include "text/cp437_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "text/character_properties.h"
#include "text/cp437.h"

namespace velmorin::text {
namespace {

using namespace std::string_literals;

TEST(Cp437FormsTest, CharactersAsTheCodePageWritesThem) {
  struct Row {
    const char* name;
    char32_t character;
    std::string form;  // code page 437 bytes
  } const rows[] = {
      {"ASCII is itself", U'a', "a"},
      {"a tab is kept for the layout", U'\t', "\t"},
      {"an accented letter the code page has", U'é', "\x82"},
      {"a capital with umlaut", U'Ö', "\x99"},
      {"box drawing", U'─', "\xC4"},
      {"double box drawing", U'═', "\xCD"},
      {"a corner", U'╔', "\xC9"},
      {"a shade", U'░', "\xB0"},
      {"a Greek letter the code page has", U'π', "\xE3"},
      {"the no-break space", U'\u00A0', "\xFF"},
      {"the narrow no-break space keeps not breaking", U'\u202F', "\xFF"},
      {"a ligature by its decomposition", U'ﬁ', "fi"},
      {"a letter with an accent the code page lacks", U'ő', "o"},
      {"a letter with two marks", U'ǖ', "u"},
      {"an ellipsis", U'…', "..."},
      {"a superscript letter", U'ᵃ', "a"},
      {"a fullwidth letter", U'Ａ', "A"},
      {"an em space is a space", U'\u2003', " "},
      {"a right single quotation mark", U'’', "'"},
      {"a left double quotation mark", U'“', "\""},
      {"an en dash", U'–', "-"},
      {"an em dash", U'—', "-"},
      {"the minus sign", U'−', "-"},
      {"a decomposition into code page characters", U'℃',
       "\xF8"
       "C"},
      {"a low double quotation mark", U'„', "\""},
      {"a double exclamation mark by its decomposition, not byte 19", U'‼', "!!"},
      {"the bullet is not the bell", U'•', "\xF9"},
      {"a glyph of the carriage return", U'♪', "?"},
      {"a glyph of the DOS end of file", U'→', "?"},
      {"a glyph of the escape", U'←', "?"},
      {"the glyph of byte 127", U'⌂', "?"},
      {"a character with no form", U'中', "?"},
      {"a Hangul syllable is one character", U'한', "?"},
      {"an emoji", U'\U0001F600', "?"},
      {"a digraph with a caron", U'ǅ', "Dz"},
      {"a fraction, its slash lumped", U'⅓', "1/3"},
      {"a decomposition into characters the code page lacks", U'\uFB4F', "?"},
      {"a combining mark alone", U'\u0301', ""},
      {"a soft hyphen", U'\u00AD', ""},
      {"a zero-width space", U'\u200B', ""},
      {"a variation selector", U'\uFE0F', ""},
      {"a control character outside ASCII", U'\u0085', ""},
      {"the byte order mark", U'\uFEFF', ""},
  };
  // An empty form and "?" are different results: a soft hyphen or a lone combining mark vanishes,
  // while a visible character with no equivalent leaves one question mark.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Cp437FormOf(row.character).View(), row.form);
  }
}

// Every character, in a code page 437 file: no control byte, the page's own bytes unchanged.
TEST(Cp437FormsTest, NoFormHoldsAControlByte) {
  // Starts above ASCII because a tab, for one, is kept as itself and would fail the check for
  // control bytes.
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    // Surrogates are halves of UTF-16 pairs, not characters, so no form is asked of them.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const Cp437Form form = Cp437FormOf(c);
    ASSERT_LE(form.length, Cp437Form::kMaxLength) << static_cast<unsigned>(c);
    for (const char b : form.View()) {
      // Where char is signed, 0x82 would be negative and fail the comparison with 0x20.
      const auto byte = static_cast<unsigned char>(b);
      ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << static_cast<unsigned>(c);
    }
  }
  // Byte 0x82 shows é, and the form of é must be 0x82 again. The lower half is left out because it
  // doesn't come back: byte 0x0D shows ♪, whose form is "?".
  for (unsigned b = 0x80; b < 0x100; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    EXPECT_EQ(Cp437FormOf(Cp437ToUnicode(byte)).View(), std::string(1, static_cast<char>(byte)));
  }
}

TEST(Cp437FormsTest, EachByteInUtf8IsTheCharacterItShows) {
  for (unsigned b = 0; b < 0x100; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    SCOPED_TRACE(b);
    // The string is built with a count so that byte 0 makes a string of one byte, not an empty
    // one.
    EXPECT_EQ(Cp437ByteAsUtf8(byte), Cp437ToUtf8(std::string(1, static_cast<char>(byte))));
  }
}

}  // namespace
}  // namespace velmorin::text
