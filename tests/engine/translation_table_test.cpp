/*
 * Checks the byte table of the default conversion against a list of the unchanged bytes written
 * out independently, so that an error in the alphabets cannot hide in the expected values. All 256
 * values are tried first, then some drops worth naming, and last the two alphabets, whose equal
 * positions define the table.
 */
#include "engine/translation_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velmorin::engine {
namespace {

// The bytes that pass unchanged, listed by what they are rather than by alphabet position.
std::set<int> UnchangedBytes() {
  std::set<int> bytes{' ', '"', 0x9C};
  for (int b = 'a'; b <= 'z'; ++b) bytes.insert(b);
  for (int b = 'A'; b <= 'Z'; ++b) bytes.insert(b);
  for (int b = '0'; b <= '9'; ++b) bytes.insert(b);
  for (char b : std::string("!#%&/()=+?'*@${[]}\\^~;:_,.-"))
    bytes.insert(static_cast<unsigned char>(b));
  return bytes;
}

TEST(TranslationTableTest, EveryByteValue) {
  const std::set<int> unchanged = UnchangedBytes();
  const std::pair<int, int> converted[] = {{0xE5, 0x86}, {0xE4, 0x84}, {0xF6, 0x94}, {0xFC, 0x81},
                                           {0xC5, 0x8F}, {0xC4, 0x8E}, {0xD6, 0x99}, {0xDC, 0x9A}};
  // Guards the list itself: 3 single bytes, 52 letters, 10 digits and 27 signs make 92.
  ASSERT_EQ(unchanged.size(), 92u);
  int dropped = 0;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const int result = Translation()[static_cast<std::uint8_t>(b)];
    int expected = TranslationTable::kDropped;
    if (unchanged.count(b) != 0) expected = b;
    for (const auto& [from, to] : converted) {
      if (from == b) expected = to;
    }
    EXPECT_EQ(result, expected);
    if (expected == TranslationTable::kDropped) ++dropped;
  }
  // The rest of the 256 after 92 unchanged and 8 converted bytes.
  EXPECT_EQ(dropped, 156);
}

// The results of the conversion are not valid input to it: 0xE5 becomes 0x86, but 0x86 is dropped,
// so converting twice loses the letter.
TEST(TranslationTableTest, NotableDrops) {
  // Tab, CR, "<", ">", "`", "|", no-break space, Latin-1 pound, e acute, and code page 437
  // letters that are already translated (a file in code page 437 loses them).
  for (int b : std::initializer_list<int>{9,    13,   0,    127,  '<',  '>',  '`',  '|',
                                          0xA0, 0xA3, 0xE9, 0xE8, 0xDF, 0xF1, 0xE7, 0x86,
                                          0x84, 0x94, 0x81, 0x8F, 0x8E, 0x99, 0x9A, 0xC3}) {
    SCOPED_TRACE(b);
    EXPECT_EQ(Translation()[static_cast<std::uint8_t>(b)], TranslationTable::kDropped);
  }
}

TEST(TranslationTableTest, AlphabetsAreTheirOwnDefinition) {
  const std::string_view source = SourceAlphabet();
  const std::string_view target = TargetAlphabet();
  ASSERT_EQ(source.size(), 100u);
  ASSERT_EQ(target.size(), 100u);
  EXPECT_EQ(source.substr(0, 92), target.substr(0, 92));
  EXPECT_EQ(source[83], '\\');
  // A source byte listed twice would have two targets, and the table can hold only one of them.
  EXPECT_EQ(std::set<char>(source.begin(), source.end()).size(), 100u) << "a byte occurs twice";
  for (std::size_t i = 0; i < source.size(); ++i) {
    EXPECT_EQ(Translation()[static_cast<std::uint8_t>(source[i])],
              static_cast<std::uint8_t>(target[i]));
  }
}

}  // namespace
}  // namespace velmorin::engine
