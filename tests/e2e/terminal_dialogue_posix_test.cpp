// Whole runs of the built program in a terminal, read from the terminal's screen: the set-up
// questions on their row, the entry field, the summary and the endings.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine_harness.h"
#include "pty_run.h"
#include "temp_directory.h"

namespace velmorin {
namespace {

using testing::PtyRun;
using testing::ReadFile;
using testing::WriteFile;
using Position = PtyRun::Position;

const std::string kPage = "<html><head><title>Title</title></head><body><p>One</p></body></html>";
// Empty field columns hold byte 255, which shows as a no-break space.
const std::string kFill = "\u00a0";

// Pads with one fill per missing column, not per byte: kFill is two bytes in UTF-8 but one column
// wide. The columns of `text` are counted as bytes, so it has to be ASCII; text of `width` or more
// comes back unpadded.
std::string Field(const std::string& text, std::size_t width) {
  std::string field = text;
  for (std::size_t i = text.size(); i < width; ++i) field += kFill;
  return field;
}
// The text before the field takes 26 columns, so an empty field has its cursor at column 27, and
// the 52 field columns end at 78 with the bracket at 79.
std::string HtmlPrompt(const std::string& text) {
  return "Enter name of HTML file: [" + Field(text, 52) + "]";
}
// Here 40 columns come before the field: it starts at column 41 and, being 38 wide, also ends at
// 78.
std::string TextPrompt(const std::string& text) {
  return "Enter name of text file to be created: [" + Field(text, 38) + "]";
}
const std::string kOverwrite =
    "You've specified an already existing file. Do you want to overwrite (Y/N)?";
// The question is 60 columns long, the number starts at column 62, and the cursor stands one blank
// after it: column 65 for two digits, 66 for three.
const std::string kWidth = "Maximal number of characters for each line (Use arrow keys)?";
const std::string kCentring = "Enable centred text (Y/N)?";

const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kDelete = "\x1b[3~";
const std::string kBackspace = "\x7f";
// Also the first byte of the arrow, Home, End and Delete sequences above, so the tests type it
// alone, with nothing following it.
const std::string kEsc = "\x1b";

std::string Times(int count, const std::string& key) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

class TerminalDialogueTest : public ::testing::Test {
 protected:
  // The end of the run: its status, with the terminal as it was before.
  static int Finish(PtyRun& run) {
    // The run has to be over before the settings are compared, since they are restored only at its
    // end. The check does not abort, so the caller still gets the status to compare.
    const int status = run.Finish();
    EXPECT_TRUE(run.SettingsUnchanged()) << "the terminal's settings were not restored";
    return status;
  }

  // The tests name their files by relative paths, and GoogleTest builds a new fixture for each
  // test, so no test sees the files of another.
  testing::TempWorkingDirectory directory_;
};

TEST_F(TerminalDialogueTest, AsksForEverythingOnOneRowThenConverts) {
  WriteFile("page.htm", kPage);
  // Makes the proposed name an existing file, which is what brings up the overwrite question
  // further on.
  WriteFile("PAGE.TXT", "old text");
  PtyRun run({});
  // Each step waits for the row and the cursor before typing, so a key cannot go to the question
  // before the one it is meant for.
  ASSERT_TRUE(run.WaitForRow(3, HtmlPrompt(""), {3, 27}));
  EXPECT_EQ(run.Screen().Text(1).rfind("Velmorin ", 0), 0u) << "the banner";
  EXPECT_EQ(run.Screen().Text(2), "");
  EXPECT_TRUE(run.Screen().CursorVisible());

  run.Type("page");
  ASSERT_TRUE(run.WaitForRow(3, HtmlPrompt("page"), {3, 31}));
  run.Type("\r");
  // The proposal is the page's name in capitals with its extension replaced; the cursor stands
  // after its 8 characters, 41 + 8 = 49.
  ASSERT_TRUE(run.WaitForRow(3, TextPrompt("PAGE.TXT"), {3, 49})) << "the proposed name";
  run.Type("\r");
  ASSERT_TRUE(run.WaitForRow(3, kOverwrite, {3, 76}));
  run.Type("y");
  ASSERT_TRUE(run.WaitForRow(3, kWidth + " 70", {3, 65}));

  // Below 30 and above 250 the arrows do nothing: one step back shows where they stopped.
  run.Type(Times(45, kLeft) + kRight);
  // From 70, 40 of the 45 Lefts reach 30 and the other five are ignored, so one Right gives 31.
  // Had they counted below the limit, it would show 26.
  ASSERT_TRUE(run.WaitForRow(3, kWidth + " 31", {3, 65}));
  run.Type(Times(225, kRight) + kLeft);
  // From 31, 219 of the 225 Rights reach 250 and six are ignored; one Left gives 249.
  ASSERT_TRUE(run.WaitForRow(3, kWidth + " 249", {3, 66}));
  run.Type(Times(150, kLeft));
  // 249 - 150 = 99: the number loses a digit, and the row matches only if the old third digit is
  // wiped.
  ASSERT_TRUE(run.WaitForRow(3, kWidth + " 99", {3, 65})) << "no stale digit";
  run.Type("\r");
  ASSERT_TRUE(run.WaitForRow(3, kCentring, {3, 28}));
  run.Type("N");

  ASSERT_TRUE(run.WaitForRow(7, "Finished!", {8, 1}));
  EXPECT_EQ(Finish(run), 0);
  const std::vector<std::string> summary = {
      "HTML File: PAGE.HTM (" + std::to_string(kPage.size()) + " bytes)", "Text File: PAGE.TXT",
      "Maximal number of characters for each line: 99", "Centred text disabled.", "Finished!"};
  for (std::size_t i = 0; i < summary.size(); ++i) {
    EXPECT_EQ(run.Screen().Text(3 + static_cast<int>(i)), summary[i]);
  }
  EXPECT_EQ(run.Screen().Cursor(), (Position{8, 1}));
  // The file must match the engine's result for the answers given, width 99 and no centring, not
  // for the proposed 70.
  EXPECT_EQ(ReadFile("PAGE.TXT"), testing::ConvertWithEngine(kPage, 99, false));
}

// The arguments of each row answer the questions before the one it names, so the run opens on that
// question. At the overwrite question the old text must survive; by the width question the text
// file has been created and is left empty.
TEST_F(TerminalDialogueTest, EscAtEachQuestionStopsAndLeavesTheTextFileAsTold) {
  WriteFile("page.htm", kPage);
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::string question;
    std::optional<std::string> existing;  // PAGE.TXT before the run
    std::string text_file;
    std::optional<std::string> left;  // the text file afterwards; nullopt: none
  } const rows[] = {
      {"HTML name", {}, HtmlPrompt(""), std::nullopt, "PAGE.TXT", std::nullopt},
      {"text name", {"page.htm"}, TextPrompt("PAGE.TXT"), std::nullopt, "PAGE.TXT", std::nullopt},
      {"overwrite", {"page.htm", "page.txt"}, kOverwrite, "old text", "PAGE.TXT", "old text"},
      {"width", {"page.htm", "out.txt"}, kWidth + " 70", std::nullopt, "OUT.TXT", ""},
      {"centring", {"page.htm", "out.txt", "70"}, kCentring, std::nullopt, "OUT.TXT", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Earlier rows may leave these files behind, and a leftover one would bring up the overwrite
    // question or spoil the check that no file exists.
    std::filesystem::remove("PAGE.TXT");
    std::filesystem::remove("OUT.TXT");
    if (row.existing) WriteFile("PAGE.TXT", *row.existing);
    PtyRun run(row.arguments);
    ASSERT_TRUE(run.WaitForText(3, row.question));
    run.Type(kEsc);
    ASSERT_TRUE(run.WaitForRow(3, "Program stopped by user!", {4, 1}));
    EXPECT_EQ(Finish(run), 3);
    EXPECT_EQ(run.Screen().Bells(), 0);
    // Stops here on a mismatch, so the file is read only when it is there.
    ASSERT_EQ(std::filesystem::exists(row.text_file), row.left.has_value());
    if (row.left) {
      EXPECT_EQ(ReadFile(row.text_file), *row.left);
    }
  }
}

TEST_F(TerminalDialogueTest, TheEntryFieldEditsScrollsAndRingsOnARefusedKey) {
  WriteFile("page.htm", kPage);
  PtyRun run({"page.htm"});
  ASSERT_TRUE(run.WaitForRow(3, TextPrompt("PAGE.TXT"), {3, 49}));
  run.Type("Q");
  ASSERT_TRUE(run.WaitForRow(3, TextPrompt("Q"), {3, 42})) << "typing replaces the proposal";
  // Home puts the cursor on the first column, so the Left after it has nowhere to go and rings.
  run.Type(kHome + kLeft);
  ASSERT_TRUE(run.WaitFor([](const auto& s) { return s.Bells() == 1; })) << "Left at the start";
  EXPECT_EQ(run.Screen().Cursor(), (Position{3, 41}));
  run.Type(kEnd + kBackspace);
  ASSERT_TRUE(run.WaitForRow(3, TextPrompt(""), {3, 41}));
  run.Type(kBackspace);
  ASSERT_TRUE(run.WaitFor([](const auto& s) { return s.Bells() == 2; })) << "nothing to delete";

  const std::string name = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";  // 45 characters
  run.Type(name);
  // The view has moved on: the last 37 characters, then the cursor on the blank last column.
  ASSERT_TRUE(run.WaitForRow(3, TextPrompt(name.substr(8)), {3, 78}));
  run.Type(kDelete);
  ASSERT_TRUE(run.WaitFor([](const auto& s) { return s.Bells() == 3; })) << "Delete at the end";
  run.Type(kHome);
  // Home scrolls the view back to the first 38 of the 45 characters.
  ASSERT_TRUE(run.WaitForRow(3, TextPrompt(name.substr(0, 38)), {3, 41}));
  run.Type(kRight + kRight + "_");
  // The underscore is inserted, not typed over: "ab_" and the next 35 characters fill the 38
  // columns, and the cursor is at 41 + 3 = 44.
  ASSERT_TRUE(run.WaitForRow(3, TextPrompt("ab_" + name.substr(2, 35)), {3, 44}));

  run.Type("\r");
  ASSERT_TRUE(run.WaitForText(3, kWidth));
  run.Type(kEsc);
  EXPECT_EQ(Finish(run), 3);
  // The file exists once the width is asked. Its name has all 46 characters, including those
  // scrolled out of view, in the case they were typed.
  EXPECT_TRUE(std::filesystem::exists("ab_" + name.substr(2))) << "the name as edited";
  EXPECT_EQ(run.Screen().Bells(), 3);
}

TEST_F(TerminalDialogueTest, EndingsWithoutQuestions) {
  WriteFile("page.htm", kPage);
  // On Linux /dev/full opens normally but fails writes with "no space left", so the error comes up
  // while the text is being written, not when the file is opened.
  std::filesystem::create_symlink("/dev/full", "full.txt");
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    // Row 3 follows the banner and the blank line. The disk error comes after the four summary
    // lines on rows 3 to 6, so it starts on row 7.
    int first_row;
    std::vector<std::string> lines;
    int bells;
    int status;
  } const rows[] = {
      {"help screen",
       {"/?"},
       3,
       {"Usage: VELMORIN.EXE HTMLFile TextFile Characters/Line [/NoCenter | /NC]",
        "       [/Center | /C] [/H | /?]", "",
        "HTMLFile         Name of the HTML file that you want to convert."},
       0,
       0},
      {"invalid switch", {"page.htm", "/x"}, 3, {"Invalid command switch - /X", ""}, 1, 2},
      {"missing HTML file",
       {"none.htm", "out.txt", "70", "/c"},
       3,
       {"Couldn't load HTML file!", "Check that you entered the correct file name.", ""},
       1,
       1},
      {"disk full",
       {"page.htm", "full.txt", "70", "/c"},
       7,
       {"Unknown error!!!!!!", "Please contact us via E-mail and tell us what happened!"},
       2,
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PtyRun run(row.arguments);
    EXPECT_EQ(Finish(run), row.status);
    // Compares only the listed lines, so the help screen is checked by its beginning here.
    for (std::size_t i = 0; i < row.lines.size(); ++i) {
      EXPECT_EQ(run.Screen().Text(row.first_row + static_cast<int>(i)), row.lines[i]);
    }
    EXPECT_EQ(run.Screen().Bells(), row.bells);
    EXPECT_EQ(run.Screen().Cursor().column, 1);
  }
}

TEST_F(TerminalDialogueTest, AtTheBottomRowTheScreenScrolls) {
  // Starts the program with the cursor on the last row, 25, so each line end scrolls the screen by
  // one: 23 of them move the banner from row 25 to row 2.
  PtyRun run({"/?"}, PtyRun::kRows);
  EXPECT_EQ(Finish(run), 0);
  // Banner, blank line and 21 lines of help, each ended: the banner is now on row 2.
  EXPECT_EQ(run.Screen().Text(2).rfind("Velmorin ", 0), 0u);
  EXPECT_EQ(run.Screen().Text(4),
            "Usage: VELMORIN.EXE HTMLFile TextFile Characters/Line [/NoCenter | /NC]");
  // Help line n stands on row n + 3 after the scrolling, so this is the ninth.
  EXPECT_EQ(run.Screen().Text(12),
            "/Unicode | /U    Reads the page in its own encoding, writes UTF-8.");
  EXPECT_EQ(run.Screen().Text(13),
            "/Readable | /R   Lays the page out as a browser shows it, tables in columns.");
  EXPECT_EQ(run.Screen().Text(14),
            "/Links | /L      Numbers the links and lists their targets (with /R).");
  EXPECT_EQ(run.Screen().Text(15), "/H | /?          Displays this help screen.");
  EXPECT_EQ(run.Screen().Cursor(), (Position{25, 1}));
}

}  // namespace
}  // namespace velmorin
