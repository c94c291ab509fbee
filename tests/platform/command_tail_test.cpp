/*
 * Checks that CommandTail joins the arguments after argv[0] with single spaces and turns their
 * UTF-8 letters into code page 437 bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_tail.h"

namespace velmorin::platform {
namespace {

TEST(CommandTailTest, JoinsTranslatedArguments) {
  struct Case {
    const char* name;
    std::vector<const char*> argv;
    std::string expected;
  };
  // The last row shows the translation: the two bytes C3 B6 become the single byte 94, and C3 A9
  // becomes 82. ASCII, backslashes included, reads the same in both encodings.
  const Case cases[] = {
      {"no arguments", {"velmorin"}, ""},
      {"one argument", {"velmorin", "page.htm"}, "page.htm"},
      {"single spaces between arguments",
       {"velmorin", "in.htm", "out.txt", "60", "/nc"},
       "in.htm out.txt 60 /nc"},
      {"spaces inside an argument are kept", {"velmorin", "my page.htm"}, "my page.htm"},
      {"backslash paths untouched", {"velmorin", "dir\\page.htm"}, "dir\\page.htm"},
      {"UTF-8 letters become code page 437", {"velmorin", "\xC3\xB6l.htm", "\xC3\xA9"}, "\x94l.htm \x82"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CommandTail(static_cast<int>(row.argv.size()), row.argv.data()), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::platform
