/*
 * Checks what PropertiesOf reports for single characters and where ClusterBoundaries allows a
 * break in a run of them. The first test asks about one character at a time. The second feeds
 * whole strings to an object that remembers what came before, so the order of its calls matters.
 */
#include "text/character_properties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorin::text {
namespace {

TEST(CharacterPropertiesTest, KindsAndColumns) {
  const struct {
    char32_t c;
    CharacterKind kind;
    unsigned columns;
  } rows[] = {
      {U'a', CharacterKind::kShown, 1},    {0x4E2D, CharacterKind::kShown, 2},  // 中
      {0x1F600, CharacterKind::kShown, 2}, {0x301, CharacterKind::kShown, 0},   // combining acute
      {0xA0, CharacterKind::kShown, 1},    {0x202F, CharacterKind::kShown, 1},  // no-break spaces
      {U'\t', CharacterKind::kSpace, 1},   {0x2003, CharacterKind::kSpace, 1},  // em space
      {0x3000, CharacterKind::kSpace, 1},  {U'\r', CharacterKind::kDropped, 0},
      {0x1B, CharacterKind::kDropped, 0},  {0x7F, CharacterKind::kDropped, 0},
      {0x81, CharacterKind::kDropped, 0},  {0xFFFD, CharacterKind::kShown, 1},
  };
  for (const auto& row : rows) {
    // The cast makes the trace print a number; since C++20 an ordinary stream refuses a char32_t.
    SCOPED_TRACE(static_cast<unsigned>(row.c));
    const CharacterProperties properties = PropertiesOf(row.c);
    EXPECT_EQ(properties.kind, row.kind);
    EXPECT_EQ(properties.columns, row.columns);
  }
}

TEST(CharacterPropertiesTest, ClusterBoundaries) {
  const struct {
    const char* name;
    std::u32string text;
    std::vector<bool> breaks;  // before each character
  } rows[] = {
      {"letters", U"ab", {true, true}},
      {"a letter and its marks", U"e\u0301\u0308x", {true, false, false, true}},
      {"a flag, then another",
       U"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA",
       {true, false, true, false}},
      {"an emoji sequence", U"\U0001F468\u200D\U0001F469", {true, false, false}},
      {"CR LF", U"\r\n", {true, false}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh object for each row, because an answer depends on earlier characters: of four flag
    // letters in a row the third breaks and the second and fourth do not.
    ClusterBoundaries boundaries;
    std::vector<bool> breaks;
    // Characters go in one by one, in text order; skipping one would change the later answers.
    for (const char32_t c : row.text) breaks.push_back(boundaries.BreakBefore(c));
    EXPECT_EQ(breaks, row.breaks);
  }
}

}  // namespace
}  // namespace velmorin::text
