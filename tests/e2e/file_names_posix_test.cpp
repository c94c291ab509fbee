// Names from the command line reach the file system as the shell gave them, after the upper-
// casing of a-z only; the screen shows what code page 437 cannot as "?".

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

ChildProcess::Result RunInLocale(const std::string& locale,
                                 const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"LC_ALL=" + locale, VELMORIN_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildProcess child("/usr/bin/env", command);
  return child.Finish();
}

class FileNamesTest : public ::testing::Test {
 protected:
  testing::TempWorkingDirectory directory_;
};

TEST_F(FileNamesTest, CommandLineNamesKeepTheirBytes) {
  struct Row {
    const char* name;
    std::string html_on_disk;  // the HTML file, spelled as on disk
    std::string decoy;         // another file that a changed name would find
    std::string html_argument;
    std::string text_argument;
    std::string text_on_disk;  // where the text must land
    std::string shown;         // the summary's text-file line
  };
  const Row rows[] = {
      {"UTF-8 outside code page 437", "p€.htm", "P.HTM", "p€.htm", "日本.txt", "日本.TXT",
       "Text File: ??.TXT"},
      {"Latin-1 bytes, invalid UTF-8", "\xe9t\xe9.htm", "T.HTM", "\xe9t\xe9.htm",
       "r\xe9sum\xe9.txt", "R\xe9SUM\xe9.TXT", "Text File: R?SUM?.TXT"},
      {"a tab", "a\tb.htm",
       "a\xe2\x97\x8b"
       "b.htm",
       "a\tb.htm", "o\tt.txt", "O\tT.TXT", "Text File: O?T.TXT"},
      {"letters code page 437 has", "ö.htm", "O.HTM", "ö.htm", "ä.txt", "ä.TXT",
       "Text File: \xc3\xa4.TXT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove_all(entry.path());
    }
    WriteFile(row.html_on_disk, "<html><p>right</p>");
    WriteFile(row.decoy, "<html><p>wrong</p>");
    const ChildProcess::Result result =
        RunInLocale("C.UTF-8", {row.html_argument, row.text_argument, "70", "/c"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReadFile(row.text_on_disk), "right\r\n");
    EXPECT_NE(result.output.find("\n" + row.shown + "\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find('\t'), std::string::npos) << "a control byte on the screen";
  }
}

// The C locale's codeset is ASCII: the name still names its file, and neither its control
// bytes nor its other bytes reach the screen.
TEST_F(FileNamesTest, InTheCLocaleTheScreenGetsNoRawBytesOfAName) {
  WriteFile("a\tb\xe9.htm", "<html><p>right</p>");
  const ChildProcess::Result result = RunInLocale("C", {"a\tb\xe9.htm", "o.txt", "70", "/c"});
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(ReadFile("O.TXT"), "right\r\n");
  EXPECT_NE(result.output.find("\nHTML File: A?B?.HTM (18 bytes)\n"), std::string::npos)
      << result.output;
}

// The default text name proposed from such a name, taken as it stands, keeps its bytes too.
TEST_F(FileNamesTest, TheProposalFromSuchANameKeepsItsBytes) {
  WriteFile("\xe9t\xe9.htm", "<html><p>right</p>");
  std::vector<std::string> command{"LC_ALL=C.UTF-8", VELMORIN_BINARY, "\xe9t\xe9.htm"};
  ChildProcess child("/usr/bin/env", command, "\r\x1b");
  const ChildProcess::Result result = child.Finish();
  EXPECT_EQ(result.status, 3) << result.output;
  EXPECT_TRUE(std::filesystem::exists("\xe9T\xe9.TXT"));
}

}  // namespace
}  // namespace velmorin
