/*
 * Checks where AfterProgramName takes the program's name to end and that what follows comes back
 * as typed. Each row pairs a whole command line with the tail expected from it, and one loop runs
 * the rows with the program's own name given. Two calls after the loop pass an empty name.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/command_tail.h"

namespace velmorin::platform {
namespace {

TEST(AfterProgramNameTest, SkipsTheNameByTheWindowsRules) {
  struct Case {
    const char* name;
    std::wstring command_line;
    std::wstring tail;
  };
  // A slash ends an unquoted name only where the text before it is the program's own name, in
  // either case and with or without its extension. So "velmorin/c page" leaves "/c page", while
  // "tools/other.exe/?" is all name and leaves nothing.
  const Case cases[] = {
      {"name alone", L"velmorin.exe", L""},
      {"name and spaces", L"velmorin.exe   ", L""},
      {"empty command line", L"", L""},
      {"tail as typed", L"velmorin.exe page.htm  OUT.TXT 60/c", L"page.htm  OUT.TXT 60/c"},
      {"tab ends the name", L"velmorin\tpage.htm", L"page.htm"},
      {"quoted name with a space", L"\"C:\\my tools\\velmorin.exe\" a b", L"a b"},
      {"quote right after the name", L"\"velmorin.exe\"page.htm", L"page.htm"},
      {"quotes in the tail stay", L"velmorin \"my page.htm\" x", L"\"my page.htm\" x"},
      {"unclosed quote: all name", L"\"velmorin.exe a b", L""},
      {"backslashes stay", L"velmorin pages\\index.htm", L"pages\\index.htm"},
      {"trailing spaces stay", L"velmorin a  ", L"a  "},
      {"switch against the name", L"velmorin.exe/?", L"/?"},
      {"switch against the quoted name", L"\"velmorin.exe\"/?", L"/?"},
      {"switch against the name without its extension", L"velmorin/c page", L"/c page"},
      {"switch against the name in another case", L"VELMORIN.EXE/NC a", L"/NC a"},
      {"switch against a path to the program", L"C:\\tools\\velmorin.exe/nc a", L"/nc a"},
      {"slashes in a path to the program", L"C:/tools/velmorin.exe page.htm", L"page.htm"},
      {"directory named as the program", L"velmorin/velmorin.exe a", L"a"},
      {"switch after such a directory", L"velmorin/velmorin.exe/?", L"/?"},
      {"slash after another name", L"tools/other.exe/?", L""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(std::wstring(AfterProgramName(row.command_line, L"velmorin.exe")), row.tail);
  }
  // Without the program's own name, only spaces and tabs end it.
  EXPECT_EQ(std::wstring(AfterProgramName(L"velmorin.exe/? a", L"")), L"a");
  // With no name to match, neither slash starts a switch: "a//b" is skipped whole, then the space,
  // which leaves "c".
  EXPECT_EQ(std::wstring(AfterProgramName(L"a//b c", L"")), L"c");
}

}  // namespace
}  // namespace velmorin::platform
