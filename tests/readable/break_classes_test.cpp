#include "engine/readable/break_classes.h"

#include <gtest/gtest.h>

#include <string_view>

#include "text/utf8.h"

namespace velmorin::readable {
namespace {

BreakClass ClassOfUtf8(std::string_view c) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(c.data());
  return *bytes < 0x80 ? AsciiBreakClass(c[0]) : BreakClassOf(text::DecodeUtf8(bytes));
}

// Whether a line may break between two characters written side by side.
TEST(BreakClassesTest, BreaksWithoutASpace) {
  struct Row {
    std::string_view before;
    std::string_view after;
    bool breaks;
  };
  const Row rows[] = {
      {"a", "b", false},                             // letters
      {"漢", "字", true},                            // ideographs
      {"こ", "れ", true},                            // hiragana
      {"テ", "ス", true},                            // katakana
      {"한", "국", true},                            // hangul syllables
      {"漢", "a", true},                             // ideograph, then a letter
      {"a", "漢", true},       {"漢", "。", false},  // closing punctuation never begins a line
      {"漢", "、", false},     {"漢", "」", false},     {"漢", "）", false},
      {"漢", "ー", false},                           // nor the prolonged sound mark
      {"漢", "ッ", false},                           // nor a small kana
      {"。", "漢", true},      {"「", "漢", false},  // opening punctuation never ends one
      {"漢", "「", true},      {"漢", ",", false},      {"漢", ")", false},
      {"(", "漢", false},      {"漢", "\u00A0", false},  // no-break spaces glue
      {"\u00A0", "漢", false}, {"\u202F", "漢", false}, {"漢", "\"", false},
      {"ａ", "ｂ", true},  // fullwidth letters
      {"é", "漢", true},       {"é", "ß", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.before) + " " + std::string(row.after));
    EXPECT_EQ(BreakBetween(ClassOfUtf8(row.before), ClassOfUtf8(row.after)), row.breaks);
  }
}

}  // namespace
}  // namespace velmorin::readable
