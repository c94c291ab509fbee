/*
 * Runs the whole program from a command-line tail to its exit status, with a scripted console for
 * keys and output and a temporary working directory for the files. A test writes its page, queues
 * the keys that the questions will consume in order, calls RunProgram, and then checks the status,
 * the transcript, the sounds and the text file. The cases cover complete and missing parameters,
 * stops at each question, overwriting, failures, help, a keyboard break and unusable widths. The
 * pending keyboard break outlives a single run, so the fixture clears it around each test.
 */
#include "frontend/run_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/keyboard_break.h"
#include "scripted_console.h"
#include "temp_directory.h"

namespace velmorin::frontend {
namespace {

using testing::ExtendedKey;
using testing::ReadFile;
using testing::ScriptedConsole;
using testing::WriteFile;
using Sound = ScriptedConsole::Sound;

// The title, a paragraph longer than 30 characters and a centred word let one page show wrapping,
// centring and the conversion of an entity: &ouml; comes out as the code page 437 byte 0x94.
const std::string kPage =
    "<html><title>Sample</title><body><p>Velmorin turns pages into text files.</p>"
    "<center>K&ouml;ln</center></body></html>";

// The lines the console printed, as a list.
std::vector<std::string> TranscriptLines(const ScriptedConsole& console) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : console.Transcript()) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // Keeps a last row that has no newline yet. A transcript that ends in a newline adds no empty
  // entry, so back() is the last line printed.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class RunSequenceTest : public ::testing::Test {
 protected:
  // A break requested by an earlier test in this process would otherwise end the next run;
  // clearing it again in TearDown protects whatever runs afterwards.
  void SetUp() override { platform::ClearBreak(); }
  void TearDown() override { platform::ClearBreak(); }

  ExitStatus Run(std::string_view tail) { return RunProgram(tail, console_); }
  int Beeps() const {
    int beeps = 0;
    for (const Sound& sound : console_.Sounds()) beeps += sound.kind == Sound::Kind::kBeep ? 1 : 0;
    return beeps;
  }

  // The tests use relative file names, so this directory has to be in place before a test body
  // writes its first file.
  testing::TempWorkingDirectory directory_;
  ScriptedConsole console_{3};
};

TEST_F(RunSequenceTest, CompleteCommandLineAsksNothing) {
  WriteFile("page.htm", kPage);
  // At width 30 the first line, "Velmorin turns pages into text", fits exactly and "files." wraps.
  // The centred word has 4 characters, so it is indented by (30 - 4) / 2 = 13 spaces.
  EXPECT_EQ(Run("page.htm out.txt 30 /c"), ExitStatus::kSuccess);
  EXPECT_EQ(
      ReadFile("OUT.TXT"),
      "Sample\r\n\r\nVelmorin turns pages into text\r\nfiles.\r\n\r\n             K\x94ln\r\n");
  const std::vector<std::string> lines = TranscriptLines(console_);
  // Index 0 is the banner and 1 its empty line, 2 to 5 are the summary, and at least one more line
  // must come from the progress display. ASSERT stops the test here, before the indexing below
  // could run past the end.
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "HTML File: PAGE.HTM (" + std::to_string(kPage.size()) + " bytes)");
  EXPECT_EQ(lines[3], "Text File: OUT.TXT");
  EXPECT_EQ(lines[4], "Maximal number of characters for each line: 30");
  EXPECT_EQ(lines[5], "Centred text enabled.");
  // The progress row ends as "Finished!" over the percentage, the cursor on the next row.
  EXPECT_EQ(console_.TrimmedRow(console_.CursorRow() - 1), "Finished!");
  EXPECT_EQ(console_.CursorColumn(), 1);
  ASSERT_FALSE(console_.Sounds().empty());
  EXPECT_EQ(console_.Sounds().back().tune, "O2C8D16E16F16O3C8O1C16P4");
}

// /L alone lays the page out as /R does, with its links numbered and listed; without it the
// same page keeps its default text.
TEST_F(RunSequenceTest, TheLinksSwitchListsTheTargets) {
  WriteFile("links.htm", "<p>See <a href=\"a.htm\">this</a> and <a href=\"#x\">that</a>.</p>");
  // The link to "#x" stays within the page, so it gets neither a number nor an entry in the list.
  // The rule below "References" is ten 0xC4 bytes, one for each letter of the heading.
  EXPECT_EQ(Run("links.htm out.txt 70 /nc /l"), ExitStatus::kSuccess);
  EXPECT_EQ(ReadFile("OUT.TXT"),
            "See this[1] and that.\r\n\r\nReferences\r\n\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
            "\r\n\r\n 1. a.htm\r\n");
  EXPECT_EQ(Run("links.htm out2.txt 70 /nc"), ExitStatus::kSuccess);
  EXPECT_EQ(ReadFile("OUT2.TXT"), "");  // no html, title or body tag starts the default text
}

TEST_F(RunSequenceTest, EveryQuestionInOrderWithoutParameters) {
  WriteFile("index.htm", kPage);
  console_.Type("index");
  // The first Enter ends the typed name, which gains the extension .HTM, and the second accepts
  // the proposed INDEX.TXT. The left arrow lowers the width from 70 to 69, Enter confirms it, and
  // "n" declines centring.
  console_.AddKeys({"\r", "\r", ExtendedKey('K'), "\r", "n"});
  EXPECT_EQ(Run(""), ExitStatus::kSuccess);
  EXPECT_EQ(ReadFile("INDEX.TXT"),
            "Sample\r\n\r\nVelmorin turns pages into text files.\r\n\r\nK\x94ln\r\n");
  const std::string transcript = console_.Transcript();
  const std::size_t html = transcript.find("Enter name of HTML file: [");
  const std::size_t text = transcript.find("Enter name of text file to be created: [");
  const std::size_t width =
      transcript.find("Maximal number of characters for each line (Use arrow keys)?");
  const std::size_t centre = transcript.find("Enable centred text (Y/N)?");
  // npos is the largest value of its type, so these strict comparisons also prove that the first
  // three questions were found; only the last needs a check of its own.
  EXPECT_LT(html, text);
  EXPECT_LT(text, width);
  EXPECT_LT(width, centre);
  EXPECT_NE(centre, std::string::npos);
  EXPECT_NE(transcript.find("Maximal number of characters for each line: 69\n"), std::string::npos);
  EXPECT_NE(transcript.find("HTML File: INDEX.HTM ("), std::string::npos);
}

TEST_F(RunSequenceTest, EscapeAtEachQuestionLeavesTheFilesAsTheyWere) {
  struct Row {
    const char* name;
    std::string tail;
    std::vector<std::string> keys;
    bool text_file_exists;
  };
  // The text file is created, still empty, once its name is settled. Esc at the width or centring
  // question therefore leaves an empty OUT.TXT, while Esc at either name question leaves none.
  const std::vector<Row> rows = {
      {"HTML name", "", {"\x1b"}, false},
      {"text name", "page.htm", {"\x1b"}, false},
      {"width", "page.htm out.txt", {"\x1b"}, true},
      {"centring", "page.htm out.txt 70", {"\x1b"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Gives each row a fresh directory, so an OUT.TXT left by one row cannot affect the next.
    testing::TempWorkingDirectory directory;
    WriteFile("page.htm", kPage);
    ScriptedConsole console(3);
    console.AddKeys(row.keys);
    EXPECT_EQ(RunProgram(row.tail, console), ExitStatus::kStoppedByUser);
    EXPECT_EQ(console.TrimmedRow(console.CursorRow() - 1), "Program stopped by user!");
    EXPECT_EQ(std::filesystem::exists("OUT.TXT"), row.text_file_exists);
    if (row.text_file_exists) {
      EXPECT_EQ(ReadFile("OUT.TXT"), "");
    }
    EXPECT_TRUE(console.Sounds().empty());
  }
}

TEST_F(RunSequenceTest, OverwriteOnlyAfterYes) {
  WriteFile("page.htm", kPage);
  WriteFile("OUT.TXT", "keep me");
  // No: the text-name question proposes the derived name; Esc there leaves the file alone.
  console_.AddKeys({"n", "\x1b"});
  EXPECT_EQ(Run("page.htm out.txt 30 /nc"), ExitStatus::kStoppedByUser);
  EXPECT_EQ(ReadFile("OUT.TXT"), "keep me");
  EXPECT_NE(console_.Transcript().find(
                "You've specified an already existing file. Do you want to overwrite (Y/N)?"),
            std::string::npos);
  // PAGE.TXT is derived from the HTML name, not from the refused out.txt.
  EXPECT_NE(console_.Transcript().find("PAGE.TXT"), std::string::npos);

  // The second run needs a new console, since the transcript of the first would still contain its
  // output.
  ScriptedConsole again(3);
  again.AddKeys({"Y"});
  EXPECT_EQ(RunProgram("page.htm out.txt 30 /nc", again), ExitStatus::kSuccess);
  EXPECT_EQ(ReadFile("OUT.TXT").substr(0, 8), "Sample\r\n");
}

// The yes lets the conversion empty the file; a stop at a question after it keeps the old text.
TEST_F(RunSequenceTest, EscapeAfterTheYesKeepsTheOldText) {
  // The first tail stops at the width question, the second at the centring question.
  const std::vector<std::string> tails = {"page.htm out.txt", "page.htm out.txt 70"};
  for (const std::string& tail : tails) {
    SCOPED_TRACE(tail);
    testing::TempWorkingDirectory directory;
    WriteFile("page.htm", kPage);
    WriteFile("OUT.TXT", "keep me");
    ScriptedConsole console(3);
    console.AddKeys({"y", "\x1b"});
    EXPECT_EQ(RunProgram(tail, console), ExitStatus::kStoppedByUser);
    EXPECT_EQ(ReadFile("OUT.TXT"), "keep me");
  }
  // A longer old text than the new one leaves nothing of itself behind.
  WriteFile("page.htm", kPage);
  WriteFile("OUT.TXT", std::string(5000, 'x'));
  // "y" allows overwriting, Enter accepts the proposed width, and "n" declines centring.
  console_.AddKeys({"y", "\r", "n"});
  EXPECT_EQ(Run("page.htm out.txt"), ExitStatus::kSuccess);
  EXPECT_EQ(ReadFile("OUT.TXT").substr(0, 8), "Sample\r\n");
  // Searches for two in a row because the new text has a single x of its own, in the word "text".
  EXPECT_EQ(ReadFile("OUT.TXT").find("xx"), std::string::npos);
}

TEST_F(RunSequenceTest, EmptyExistingTextFileIsTakenWithoutAQuestion) {
  WriteFile("page.htm", kPage);
  WriteFile("OUT.TXT", "");
  // No keys are queued, as none should be needed. Such an empty file is what a run stopped at the
  // width question leaves behind, so repeating that run does not ask about overwriting.
  EXPECT_EQ(Run("page.htm out.txt 30 /nc"), ExitStatus::kSuccess);
  EXPECT_EQ(console_.Transcript().find("overwrite"), std::string::npos);
}

TEST_F(RunSequenceTest, FailureReportsByRegion) {
  struct Row {
    const char* name;
    std::string tail;
    std::string first_line;
    bool creates_text_file;
  };
  const std::vector<Row> rows = {
      {"missing HTML file", "missing.htm out.txt 70 /c", "Couldn't load HTML file!", false},
      {"HTML name is a directory", "folder out.txt 70 /c", "Couldn't load HTML file!", false},
      {"text file in a missing directory", "page.htm nowhere\\out.txt 70 /c",
       "Couldn't create text file!", false},
      {"text file is the HTML file", "page.htm page.htm 70 /c", "Couldn't create text file!",
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::TempWorkingDirectory directory;
    WriteFile("page.htm", kPage);
    // The row that names "folder" reaches this directory because the missing extension is added to
    // the name.
    std::filesystem::create_directory("folder.htm");
    ScriptedConsole console(3);
    EXPECT_EQ(RunProgram(row.tail, console), ExitStatus::kFailure);
    const std::vector<std::string> lines = TranscriptLines(console);
    // Guards size() - 2 below, which would wrap around to a huge index if fewer than two lines
    // were printed.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], row.first_line);
    EXPECT_EQ(lines.back(), "Check that you entered the correct file name.");
    ASSERT_EQ(console.Sounds().size(), 1u);
    EXPECT_EQ(console.Sounds()[0].kind, Sound::Kind::kBeep);
    EXPECT_EQ(std::filesystem::exists("OUT.TXT"), row.creates_text_file);
    // Matters most for the row that names the page as its own text file: the run must refuse
    // before it opens the page for writing and empties it.
    EXPECT_EQ(ReadFile("page.htm"), kPage);
  }
}

TEST_F(RunSequenceTest, HelpAndInvalidSwitch) {
  EXPECT_EQ(Run("page.htm /?"), ExitStatus::kSuccess);
  const std::vector<std::string> help = TranscriptLines(console_);
  // Two banner lines plus the 21 lines of the help text, blank ones at the end included.
  ASSERT_EQ(help.size(), 23u);
  EXPECT_EQ(help[2], "Usage: VELMORIN.EXE HTMLFile TextFile Characters/Line [/NoCenter | /NC]");

  ScriptedConsole invalid(3);
  // The invalid switch comes before /? and wins, so the run ends with its error and not with the
  // help screen.
  EXPECT_EQ(RunProgram("page.htm /x /?", invalid), ExitStatus::kInvalidSwitch);
  EXPECT_EQ(TranscriptLines(invalid).back(), "Invalid command switch - /X");
  EXPECT_EQ(invalid.Sounds().size(), 1u);
}

TEST_F(RunSequenceTest, KeyboardBreakAtAQuestion) {
  // The request is already pending when the run starts, so the run ends as a break although no key
  // is queued for the first question.
  platform::RequestBreak();
  EXPECT_EQ(Run(""), ExitStatus::kBreak);
  EXPECT_EQ(console_.TrimmedRow(console_.CursorRow() - 1), "*Break*");
}

TEST_F(RunSequenceTest, UnusableWidthsAreAskedFor) {
  struct Row {
    std::string width;
    std::string shown;
  };
  // 29 is below the lower limit of 30, 1E39 exceeds the largest float (about 3.4E38) and X is no
  // number, so these three lead to the question, where Enter accepts 70. The other widths are
  // taken as given, the fraction included, and leave the queued Enter unread.
  const Row rows[] = {{"29", "70"}, {"1E39", "70"},   {"X", "70"},
                      {"30", "30"}, {"45.5", "45.5"}, {"1000", "1000"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.width);
    testing::TempWorkingDirectory directory;
    WriteFile("page.htm", kPage);
    ScriptedConsole console(3);
    console.AddKeys({"\r"});
    EXPECT_EQ(RunProgram("page.htm out.txt " + row.width + " /c", console), ExitStatus::kSuccess);
    // The newline in the search text makes the number match as a whole: 30 would not be found in a
    // line that ends in 300.
    EXPECT_NE(console.Transcript().find("Maximal number of characters for each line: " + row.shown +
                                        "\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace velmorin::frontend
