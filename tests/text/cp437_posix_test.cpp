/*
 * Checks the conversions between code page 437 and the encodings outside it: UTF-8, an encoding
 * passed as an argument, and that of the process's locale. Going out, each byte has a character;
 * coming back, whatever has no byte is dropped, except in the showable text, where a question mark
 * takes its place. The locale checks run in child processes and report by exit code, because a
 * process keeps the first locale it reads.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "text/cp437.h"

namespace velmorin::text {
namespace {

using namespace std::string_literals;

TEST(Cp437Test, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(byte)), byte);
    all += byte;
  }
  // The single bytes tell which one fails; the whole string shows that neighbours don't change
  // each other's reading.
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

// Bytes below 0x20 stand here for their glyphs, not their control functions: 0x0D is ♪, not a
// carriage return.
TEST(Cp437Test, BytesShowTheirScreenGlyphs) {
  struct Row {
    unsigned char byte;
    char32_t shown;
    std::string utf8;
  } const rows[] = {
      {'A', U'A', "A"},  {0x01, U'☺', "☺"}, {0x0D, U'♪', "♪"},
      {0x1F, U'▼', "▼"}, {0x7F, U'⌂', "⌂"}, {0x80, U'Ç', "Ç"},
      {0x94, U'ö', "ö"}, {0x9E, U'₧', "₧"}, {0xB0, U'░', "░"},
      {0xC9, U'╔', "╔"}, {0xDB, U'█', "█"}, {0xE1, U'ß', "ß"},
      {0xE6, U'µ', "µ"}, {0xFA, U'·', "·"}, {0xFF, U'\u00A0', "\xC2\xA0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.byte);
    EXPECT_EQ(Cp437ToUnicode(row.byte), row.shown);
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(row.byte))), row.utf8);
  }
}

TEST(Cp437Test, Utf8ToCp437KeepsWhatItCanAndDropsTheRest) {
  struct Row {
    const char* name;
    std::string input;
    std::string expected;
  } const rows[] = {
      {"ASCII controls stay", "\t\r\n\x1b\x7f\0 "s, "\t\r\n\x1b\x7f\0 "s},
      {"two-byte letter", "K\xC3\xA9x", "K\x82x"},
      {"three-byte block", "█▓", "\xDB\xB2"},
      {"no-break space is byte 255", "\xC2\xA0", "\xFF"},
      {"screen glyph back to its control byte", "☺♪", "\x01\x0D"},
      {"unmappable character dropped", "a€b", "ab"},
      {"four-byte character dropped", "a\xF0\x9F\x98\x80z", "az"},
      {"lone continuation byte", "a\x80\xBFz", "az"},
      {"sequence cut off at the end", "a\xC3", "a"},
      {"cut-off sequence keeps the next character", "\xC3"s + "A\xE2\x96"s + "B", "AB"},
      {"overlong forms", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAFz", "z"},
      {"surrogate", "\xED\xA0\x80z", "z"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80z", "z"},
      {"bytes that never start a character", "\xF5\xFE\xFFz", "z"},
  };
  // Broken input costs only its own bytes: in the cut-off row 0xC3 is dropped and the A after it
  // is kept. Literals are split before a letter such as A because a hex escape would take it as
  // another digit, and the s suffix keeps what follows a zero byte.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Utf8ToCp437(row.input), row.expected);
  }
}

// With code page 437 on both sides even control bytes and 0xFF stay as they are; with UTF-8
// outside, 0x94 0xFF and ö with a no-break space turn into each other.
TEST(Cp437Test, SingleByteEncodingPassesBytesUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Cp437ToEncoding(all, TextEncoding::kCp437), all);
  EXPECT_EQ(EncodingToCp437(all, TextEncoding::kCp437), all);
  EXPECT_EQ(Cp437ToEncoding("\x94\xFF", TextEncoding::kUtf8), "ö\u00A0");
  EXPECT_EQ(EncodingToCp437("ö\u00A0", TextEncoding::kUtf8), "\x94\xFF");
}

// The locale is read once per process, so each locale is tried in a child of its own, which
// reports through its exit status.
int LocaleCheckInChild(const char* locale) {
  // Must come before the first call that reads the locale. LC_ALL overrides the other locale
  // variables, so the caller's environment doesn't matter.
  setenv("LC_ALL", locale, 1);
  const bool utf8 = LocaleIsUtf8();
  // The C locale's codeset is ASCII: what lies beyond it has no character there.
  const bool converts = LocaleToCp437("\xC3\xB6") == (utf8 ? "\x94" : "") &&
                        Cp437ToLocale("\x94") == (utf8 ? "\xC3\xB6" : "?");
  // The tens tell which encoding was found and the last digit whether the conversions failed: 20
  // is a locale that isn't UTF-8 and converts as expected, 21 one that doesn't.
  return (utf8 ? 10 : 20) + (converts ? 0 : 1);
}

TEST(Cp437Test, LocaleDecidesTheOutsideEncoding) {
  // This style runs the test program anew for each child instead of only forking, so no child
  // inherits a locale already read.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(LocaleCheckInChild("C.UTF-8")), ::testing::ExitedWithCode(10), "");
  EXPECT_EXIT(_exit(LocaleCheckInChild("C")), ::testing::ExitedWithCode(20), "");
}

// Valid UTF-8 costs one question mark a character, so the euro sign's three bytes give one;
// invalid bytes cost one each. ☺ has byte 1 in the code page, but that is a control byte, so it
// becomes "?" here although Utf8ToCp437 returns 0x01.
TEST(Cp437Test, ShowableTextHasStandInsForWhatCannotBeShown) {
  struct Row {
    const char* name;
    std::string input;
    TextEncoding encoding;
    std::string expected;
  } const rows[] = {
      {"UTF-8 letters code page 437 has", "\xC3\xB6\xC3\xA9", TextEncoding::kUtf8, "\x94\x82"},
      {"UTF-8 beyond code page 437", "a\xE2\x82\xAC\xE6\x97\xA5", TextEncoding::kUtf8, "a??"},
      {"invalid UTF-8, byte by byte", "\xE9t\xE9", TextEncoding::kUtf8, "?t?"},
      {"control bytes", "a\tb\x1b\x7f", TextEncoding::kUtf8, "a?b??"},
      {"a glyph code page 437 keeps among its controls", "\xE2\x98\xBA", TextEncoding::kUtf8, "?"},
      {"code page 437 itself, controls aside", "\x94\t", TextEncoding::kCp437, "\x94?"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ShowableCp437(row.input, row.encoding), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::text
