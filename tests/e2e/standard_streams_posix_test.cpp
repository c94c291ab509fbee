// The built program started with standard input, output or error closed: no file it opens may
// take their place, so a page is never read as keys and the screen never lands in a file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine_harness.h"
#include "temp_directory.h"

namespace velmorin {
namespace {

using testing::ChildProcess;
using testing::ReadFile;
using testing::WriteFile;

// The program through the shell, which closes the streams named in `redirections` first.
ChildProcess::Result RunWith(const std::string& redirections,
                             const std::vector<std::string>& arguments) {
  std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" " + redirections, VELMORIN_BINARY};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  ChildProcess child("/bin/sh", shell);
  return child.Finish();
}

class StandardStreamsTest : public ::testing::Test {
 protected:
  testing::TempWorkingDirectory directory_;
};

// The page spells the keys that would decline the overwrite, name another file and empty it.
TEST_F(StandardStreamsTest, AClosedKeyboardIsAnEndedOneNotThePage) {
  const std::string page = "n victim.txt\ry<html><p>page</p>";
  WriteFile("page.htm", page);
  WriteFile("out.txt", "kept\r\n");
  WriteFile("victim.txt", "precious\r\n");
  const ChildProcess::Result result = RunWith("<&-", {"page.htm", "out.txt", "70", "/c"});
  EXPECT_EQ(result.status, 3) << result.output;
  EXPECT_NE(result.output.find("Program stopped by user!"), std::string::npos) << result.output;
  EXPECT_EQ(ReadFile("victim.txt"), "precious\r\n");
  EXPECT_EQ(ReadFile("out.txt"), "kept\r\n");
  EXPECT_EQ(ReadFile("page.htm"), page);
}

TEST_F(StandardStreamsTest, AClosedScreenWritesNothingIntoTheFiles) {
  const std::string page = "<html><p>one</p><p>two</p>";
  WriteFile("page.htm", page);
  const std::string expected = testing::ConvertWithEngine(page, 70, true);
  for (const char* redirections : {">&-", "2>&-", ">&- 2>&-", "<&- >&- 2>&-"}) {
    SCOPED_TRACE(redirections);
    std::filesystem::remove("OUT.TXT");
    const ChildProcess::Result result = RunWith(redirections, {"page.htm", "out.txt", "70", "/c"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReadFile("OUT.TXT"), expected);
    EXPECT_EQ(ReadFile("page.htm"), page);
  }
}

}  // namespace
}  // namespace velmorin
