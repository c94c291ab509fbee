/*
 * Checks that CommandTail leaves out argv[0] and joins the other arguments with one space, passing
 * their bytes through unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_tail.h"

namespace velmorin::platform {
namespace {

TEST(CommandTailTest, JoinsTheArgumentsAsTheyCame) {
  struct Case {
    const char* name;
    std::vector<const char*> argv;
    std::string expected;
  };
  // The last row mixes UTF-8 letters, the lone byte E9, which is not valid UTF-8, and a tab inside
  // an argument, so any decoding or whitespace cleaning on the way would show.
  const Case cases[] = {
      {"no arguments", {"velmorin"}, ""},
      {"one argument", {"velmorin", "page.htm"}, "page.htm"},
      {"single spaces between arguments",
       {"velmorin", "in.htm", "out.txt", "60", "/nc"},
       "in.htm out.txt 60 /nc"},
      {"spaces inside an argument are kept", {"velmorin", "my page.htm"}, "my page.htm"},
      {"backslash paths untouched", {"velmorin", "dir\\page.htm"}, "dir\\page.htm"},
      {"bytes of any encoding stay as they are",
       {"velmorin", "\xC3\xB6l.htm", "\xE9t\xE9", "a\tb", "\xE2\x82\xAC"},
       "\xC3\xB6l.htm \xE9t\xE9 a\tb \xE2\x82\xAC"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CommandTail(static_cast<int>(row.argv.size()), row.argv.data()), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::platform
