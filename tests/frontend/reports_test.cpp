/*
 * Tests the banner and the screens that end a run: help, invalid switch, stop by the user and
 * failure. Each ending reports by throwing ProgramEnd, so the tests run it through a helper that
 * catches the exception and hands back its status. The scripted console then supplies the
 * transcript, the cursor position and the sounds to compare. Texts are compared in full, so a
 * change of wording in a report needs the same change here.
 */
#include "frontend/reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/program_end.h"
#include "scripted_console.h"
#include "text/cp437.h"

namespace velmorin::frontend {
namespace {

// The help screen and everything else start on the row after the banner's empty line.
TEST(BannerTest, NamesProgramAndVersionThenLeavesAnEmptyLine) {
  testing::ScriptedConsole console(5);
  PrintBanner(console);
  EXPECT_EQ(console.Transcript(),
            "Velmorin " + std::string(ProgramVersion()) + " - HTML to text converter\n\n");
  EXPECT_FALSE(ProgramVersion().empty());
  // The banner is printed on row 5 and its empty line takes row 6, which leaves the cursor at the
  // start of row 7.
  EXPECT_EQ(console.CursorRow(), 7);
  EXPECT_EQ(console.CursorColumn(), 1);
}

using testing::ScriptedConsole;
using Sound = ScriptedConsole::Sound;

const Sound kBeep{Sound::Kind::kBeep, 0, 0, {}};

// Runs one ending and returns the status it throws.
template <typename Ending>
ExitStatus StatusOf(Ending ending) {
  // Only ProgramEnd is caught; any other exception passes through to the test framework, which
  // fails the test.
  try {
    ending();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  // The status returned below equals the one the help test expects, so this recorded failure is
  // what exposes a report that returns normally.
  ADD_FAILURE() << "the report returned";
  return ExitStatus::kSuccess;
}

// Ends every line with a newline, the last one included, so an empty string in the list stands for
// one blank row.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(ReportsTest, HelpScreenPrintsTheUsageText) {
  ScriptedConsole console(3);
  EXPECT_EQ(StatusOf([&] { ShowHelpScreen(console); }), ExitStatus::kSuccess);
  // Address and homepage come from the program's own functions, so changing them there does not
  // break the comparison below.
  const std::string email(ContactEmail());
  const std::string homepage(HomepageAddress());
  EXPECT_EQ(console.Transcript(),
            Lines({
                "Usage: VELMORIN.EXE HTMLFile TextFile Characters/Line [/NoCenter | /NC]",
                "       [/Center | /C] [/H | /?]",
                "",
                "HTMLFile         Name of the HTML file that you want to convert.",
                "TextFile         Name of the text file that you want to create.",
                "Characters/Line  The maximal number of characters for each line.",
                "/Center | /C     Enables centred text.",
                "/NoCenter | /NC  Disables centred text.",
                "/Unicode | /U    Reads the page in its own encoding, writes UTF-8.",
                "/Readable | /R   Lays the page out as a browser shows it, tables in columns.",
                "/Links | /L      Numbers the links and lists their targets (with /R).",
                "/H | /?          Displays this help screen.",
                "",
                "You can read more about the Velmorin in the documentation file named",
                "'README.TXT'.",
                "Feel free to contact us via E-mail or visit our homepage.",
                "E-mail address: " + email,
                "Preliminary Homepage: " + homepage,
                "",
                "",
                "",
            }));
  // The text has 21 lines, three of them blank at the end: starting on row 3, the cursor ends on
  // row 3 + 21 = 24.
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_TRUE(console.Sounds().empty());
}

// The descriptions of the parameters and switches line up in column 18.
TEST(ReportsTest, HelpScreenDescriptionsStartInColumn18) {
  ScriptedConsole console;
  EXPECT_THROW(ShowHelpScreen(console), ProgramEnd);
  // Rows 4 to 12 hold the nine descriptions, from HTMLFile to /H, because this console starts on
  // row 1 and no banner precedes the text. String indexes count from 0, so index 16 is column 17
  // and index 17 is column 18.
  for (int row = 4; row <= 12; ++row) {
    SCOPED_TRACE(row);
    const std::string text = console.Row(row);
    EXPECT_EQ(text[16], ' ');
    EXPECT_NE(text[17], ' ');
  }
}

// The switch comes from the command line, in the locale's encoding (UTF-8 in these tests).
TEST(ReportsTest, InvalidSwitchNamesTheSwitchInUpperCase) {
  if (!text::LocaleIsUtf8()) GTEST_SKIP() << "on Windows the switch arrives in code page 437";
  ScriptedConsole console;
  // Only a to z change case: the two bytes of the small a-umlaut become the single byte 0x84,
  // still a small letter in code page 437. The tab and the three-byte euro sign each become one
  // question mark.
  EXPECT_EQ(StatusOf([&] { ReportInvalidSwitch(console, "/nc\xC3\xA4x\t\xE2\x82\xAC"); }),
            ExitStatus::kInvalidSwitch);
  EXPECT_EQ(console.Transcript(), "Invalid command switch - /NC\x84X??\n");
  EXPECT_EQ(console.Sounds(), std::vector<Sound>{kBeep});
}

TEST(ReportsTest, StopByUserPrintsOneLineWithoutBeep) {
  ScriptedConsole console(7);
  EXPECT_EQ(StatusOf([&] { StopByUser(console); }), ExitStatus::kStoppedByUser);
  EXPECT_EQ(console.Transcript(), "Program stopped by user!\n");
  EXPECT_EQ(console.TrimmedRow(7), "Program stopped by user!");
  EXPECT_EQ(console.CursorRow(), 8);
  // Stopping is the user's own choice and not an error, so unlike the failure reports it makes no
  // sound.
  EXPECT_TRUE(console.Sounds().empty());
}

TEST(ReportsTest, FailureMessageAndBeepsFollowTheRegion) {
  const std::string email(ContactEmail());
  struct Row {
    const char* name;
    FailureRegion region;
    std::vector<std::string> lines;
    std::size_t beeps;
  };
  // kNone is the case where no part of the program has claimed the failure; it has its own wording
  // and is the only row with two beeps.
  const Row rows[] = {
      {"HTML file",
       FailureRegion::kHtmlFile,
       {"Couldn't load HTML file!", "Check that you entered the correct file name."},
       1},
      {"text file",
       FailureRegion::kTextFile,
       {"Couldn't create text file!", "Check that you entered the correct file name."},
       1},
      {"settings",
       FailureRegion::kSettings,
       {"An unknown error occurated in the program!",
        "Please, contact us at Morvale Software via E-mail and tell us what happend.",
        "E-mail: " + email},
       1},
      {"no region",
       FailureRegion::kNone,
       {"Unknown error!!!!!!", "Please contact us via E-mail and tell us what happened!",
        "E-mail address: " + email},
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedConsole console;
    console.Print("50% completed.", false);  // a failure may come mid-row; it prints from there
    EXPECT_EQ(StatusOf([&] { ReportFailure(console, row.region); }), ExitStatus::kFailure);
    EXPECT_EQ(console.Transcript(), "50% completed." + Lines(row.lines));
    // Builds a list of as many beeps as the row names, so both the number and the kind of sounds
    // are checked, and a stray tune would fail.
    EXPECT_EQ(console.Sounds(), std::vector<Sound>(row.beeps, kBeep));
  }
}

}  // namespace
}  // namespace velmorin::frontend
