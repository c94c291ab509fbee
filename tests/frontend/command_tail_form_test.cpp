/*
 * Checks the two steps that clean a command tail: NormaliseCommandTail, which cuts it and raises
 * its case, and TrimmedTail, which takes the spaces off both ends.
 */
#include "frontend/command_tail_form.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmorin::frontend {
namespace {

struct TailRow {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(CommandTailFormTest, NormalisesTheTail) {
  // The cut comes at the first carriage return or zero byte. That row gives its length, 3, because
  // a plain literal would end at the zero and leave nothing to cut.
  const TailRow rows[] = {
      {"empty", "", ""},
      {"spaces only", "    ", ""},
      {"leading spaces go, trailing stay", "  page.htm  ", "PAGE.HTM  "},
      {"only a-z change case", "a.b\\Cz~{}", "A.B\\CZ~{}"},
      {"code page 437 letters unchanged", "\x84\x94x", "\x84\x94X"},
      {"cut at carriage return", "a b\rc d", "A B"},
      {"cut at zero byte", std::string("a\0b", 3), "A"},
      {"carriage return first", "\rpage", ""},
      {"tab is kept", "\ta", "\tA"},
  };
  for (const TailRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(NormaliseCommandTail(row.input), row.expected);
  }
}

TEST(CommandTailFormTest, TrimsSpacesButNotTabs) {
  // TrimmedTail also removes the trailing spaces that NormaliseCommandTail leaves, as in "  A B
  // ".
  const TailRow rows[] = {
      {"empty", "", ""},
      {"spaces only", "   ", ""},
      {"both ends", "  A B  ", "A B"},
      {"inner spaces kept", "A   B", "A   B"},
      {"tabs are not spaces", "\tA\t", "\tA\t"},
      {"slashes are not trimmed", " /NC/ ", "/NC/"},
  };
  for (const TailRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TrimmedTail(row.input), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::frontend
