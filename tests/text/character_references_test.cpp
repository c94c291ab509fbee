/*
 * Checks the table of named character references, the matcher that walks it one byte at a time,
 * and the mapping from numeric references to characters. The matcher is fed until it refuses a
 * byte, and only then asked for the longest name it passed and the bytes it took.
 */
#include "text/character_references.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace velmorin::text {
namespace {

TEST(CharacterReferencesTest, TheTableOfTheStandard) {
  const auto table = NamedReferences();
  EXPECT_EQ(table.size(), 2231u);
  // The order is that of plain string comparison, so capitals come before small letters:
  // "NotEqualTilde;" stands before "amp;".
  EXPECT_TRUE(std::is_sorted(
      table.begin(), table.end(),
      [](const NamedReference& a, const NamedReference& b) { return a.name < b.name; }));
  // Counts the names that are also valid without a closing semicolon, such as "amp" beside "amp;".
  const auto legacy = std::count_if(table.begin(), table.end(),
                                    [](const NamedReference& r) { return r.name.back() != ';'; });
  EXPECT_EQ(legacy, 106);
}

// The longest name the bytes begin with, and how many bytes were taken before no name went on.
TEST(CharacterReferencesTest, TheLongestNameIsFoundByteByByte) {
  const struct {
    const char* bytes;
    const char* longest;  // null: none
    std::size_t taken;
    char32_t first, second;
  } rows[] = {
      {"amp;", "amp;", 4, U'&', 0},
      {"amp ", "amp", 3, U'&', 0},
      {"notit;", "not", 4, 0xAC, 0},
      {"notin;", "notin;", 6, 0x2209, 0},
      {"hellip ", nullptr, 6, 0, 0},
      {"xyz", nullptr, 1, 0, 0},
      {"NotEqualTilde;", "NotEqualTilde;", 14, 0x2242, 0x338},
      {"CounterClockwiseContourIntegral;x", "CounterClockwiseContourIntegral;", 32, 0x2233, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bytes);
    NamedReferenceMatcher matcher;
    // Take does the work in the condition, and a refused byte is not counted. For "notit;" it
    // accepts n, o, t and i, since "noti" still leads to "notin;", then refuses the second t: four
    // bytes taken, while the longest name stays "not".
    for (const char* b = row.bytes; *b != 0 && matcher.Take(static_cast<unsigned char>(*b)); ++b) {
    }
    EXPECT_EQ(matcher.Taken(), row.taken);
    if (row.longest == nullptr) {
      EXPECT_EQ(matcher.Longest(), nullptr);
      continue;
    }
    ASSERT_NE(matcher.Longest(), nullptr);
    EXPECT_EQ(matcher.Longest()->name, row.longest);
    EXPECT_EQ(matcher.Longest()->first, row.first);
    EXPECT_EQ(matcher.Longest()->second, row.second);
  }
}

// Zero, surrogates and values above 0x10FFFF become U+FFFD. Values from 0x80 to 0x9F are read as
// Windows-1252 bytes, so 0x80 gives U+20AC, but 0x81 and 0x9D, which have no character there, stay
// as they are.
TEST(CharacterReferencesTest, NumericValuesByHtmlsRules) {
  const struct {
    std::uint32_t value;
    char32_t expected;
  } rows[] = {
      {0xE9, 0xE9},
      {0, 0xFFFD},
      {0xD800, 0xFFFD},
      {0xDFFF, 0xFFFD},
      {0x10FFFF, 0x10FFFF},
      {0x110000, 0xFFFD},
      {kBeyondUnicode, 0xFFFD},
      {0x80, 0x20AC},
      {0x96, 0x2013},
      {0x9F, 0x178},
      {0x81, 0x81},
      {0x9D, 0x9D},
      {0x0D, 0x0D},
      {0xFFFE, 0xFFFE},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(NumericReferenceCharacter(row.value), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::text
