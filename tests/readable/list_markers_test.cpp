/*
 * Checks the markers put before list items: numbers written as decimals, letters or Roman
 * numerals, and bullets chosen by nesting level. It also covers the attribute side, where a type
 * name selects the numbering and a text is parsed into the item's number. Most cases are rows of
 * input and expected text.
 */
#include "engine/readable/list_markers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/cp437.h"
#include "text/utf8.h"

namespace velmorin::readable {
namespace {

TEST(ListMarkersTest, NumbersInEachKind) {
  // Letters count without a zero digit: 26 is "z", 27 is "aa", 702 (26 * 26 + 26) is "zz" and 703
  // is "AAA". Values that a kind cannot write, such as 0 for letters or 0, -1 and 4000 for Roman
  // numerals, fall back to decimal.
  struct Row {
    long long value;
    Numbering numbering;
    std::string_view expected;
  };
  const Row rows[] = {
      {1, Numbering::kDecimal, "1."},
      {-7, Numbering::kDecimal, "-7."},
      {1, Numbering::kLowerAlpha, "a."},
      {26, Numbering::kLowerAlpha, "z."},
      {27, Numbering::kLowerAlpha, "aa."},
      {702, Numbering::kLowerAlpha, "zz."},
      {703, Numbering::kUpperAlpha, "AAA."},
      {0, Numbering::kLowerAlpha, "0."},
      {4, Numbering::kLowerRoman, "iv."},
      {1994, Numbering::kUpperRoman, "MCMXCIV."},
      {3999, Numbering::kUpperRoman, "MMMCMXCIX."},
      {4000, Numbering::kUpperRoman, "4000."},
      {0, Numbering::kLowerRoman, "0."},
      {-1, Numbering::kUpperRoman, "-1."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    std::string marker;
    AppendNumberMarker(marker, row.value, row.numbering);
    EXPECT_EQ(marker, row.expected);
  }
}

// The second argument comes back when the name is unknown or empty. For the known names it differs
// from the expected kind, so returning it by mistake would fail. Case matters: "a" and "A" are
// different kinds.
TEST(ListMarkersTest, TypesByName) {
  EXPECT_EQ(NumberingNamed("1", Numbering::kLowerRoman), Numbering::kDecimal);
  EXPECT_EQ(NumberingNamed("a", Numbering::kDecimal), Numbering::kLowerAlpha);
  EXPECT_EQ(NumberingNamed("A", Numbering::kDecimal), Numbering::kUpperAlpha);
  EXPECT_EQ(NumberingNamed("i", Numbering::kDecimal), Numbering::kLowerRoman);
  EXPECT_EQ(NumberingNamed("I", Numbering::kDecimal), Numbering::kUpperRoman);
  EXPECT_EQ(NumberingNamed("disc", Numbering::kUpperAlpha), Numbering::kUpperAlpha);
  EXPECT_EQ(NumberingNamed("", Numbering::kLowerAlpha), Numbering::kLowerAlpha);
}

TEST(ListMarkersTest, IntegersAsHtmlReadsThem) {
  struct Row {
    std::string_view text;
    bool valid;
    long long value;
  };
  // White space and one sign may come before the digits, and reading stops at the first other
  // character, so "\t-3x" gives -3. A number too large is held at 10^15 and still counts as valid.
  const Row rows[] = {
      {"7", true, 7},
      {"  +12", true, 12},
      {"\t-3x", true, -3},
      {"007", true, 7},
      {"", false, 0},
      {"x1", false, 0},
      {"-", false, 0},
      {" - 1", false, 0},
      {"99999999999999999999999", true, 1'000'000'000'000'000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    long long value = 0;
    EXPECT_EQ(ParseInteger(row.text, value), row.valid);
    // The value is compared only after a successful parse; what a failed one leaves in it is not
    // laid down here.
    if (row.valid) {
      EXPECT_EQ(value, row.value);
    }
  }
}

// The bullets read the same with and without /U: each is a printable byte of code page 437.
TEST(ListMarkersTest, BulletsArePrintableInCodePage437) {
  for (int level = 1; level <= 8; ++level) {
    const std::string_view bullet = BulletOfLevel(level);
    SCOPED_TRACE(level);
    const char32_t c = text::DecodeUtf8(reinterpret_cast<const unsigned char*>(bullet.data()));
    // The first character's length must be the whole bullet's, so the one character decoded above
    // is all there is to check.
    ASSERT_EQ(text::Utf8CharacterLength(static_cast<unsigned char>(bullet[0])), bullet.size());
    const auto byte = text::UnicodeToCp437(c);
    ASSERT_TRUE(byte.has_value());
    EXPECT_GE(*byte, 0x20);
    EXPECT_NE(*byte, 0x7F);
  }
  // Neighbouring levels must look different, and the fifth starts again with the first bullet.
  EXPECT_NE(BulletOfLevel(1), BulletOfLevel(2));
  EXPECT_NE(BulletOfLevel(2), BulletOfLevel(3));
  EXPECT_NE(BulletOfLevel(3), BulletOfLevel(4));
  EXPECT_EQ(BulletOfLevel(5), BulletOfLevel(1));
}

}  // namespace
}  // namespace velmorin::readable
