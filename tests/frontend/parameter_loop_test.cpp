/*
 * Drives the parameter loop with whole command tails and checks the three outcomes: settings
 * filled and control returned, an invalid switch reported, or help shown. The last two leave the
 * loop by throwing ProgramEnd, whose status the tests compare. File names and width fill their
 * slots in order, while switches may stand anywhere between them. A scripted console records text,
 * cursor and sounds, so a silent run can be told from one that printed.
 */
#include "frontend/parameter_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/command_tail_form.h"
#include "frontend/program_end.h"
// The fake's Sound is brace-initialised without its tune; keep -Werror quiet about that.
#include "scripted_console.h"

namespace velmorin::frontend {
namespace {

using testing::ScriptedConsole;
using Sound = ScriptedConsole::Sound;

// The one sound expected for an invalid switch; help and successful runs must make none.
const Sound kBeep{Sound::Kind::kBeep, 0, 0, {}};

// What the loop makes of a raw tail, normalised first as the program does.
RunSettings SettingsFrom(const std::string& raw_tail, ScriptedConsole& console) {
  // Starts from fresh settings, so whatever a row expects beyond the defaults comes from its tail.
  RunSettings settings;
  ReadParameters(NormaliseCommandTail(raw_tail), settings, console);
  return settings;
}

// The way a tail ends the run, with nothing taken for granted about the settings.
ExitStatus EndingOf(const std::string& raw_tail, ScriptedConsole& console) {
  try {
    SettingsFrom(raw_tail, console);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  // ADD_FAILURE does not leave the function, so a value must still be returned. It may equal the
  // status a caller expects, as in the help test, but the recorded failure fails the test anyway.
  ADD_FAILURE() << "the loop returned for \"" << raw_tail << "\"";
  return ExitStatus::kSuccess;
}

TEST(ParameterLoopTest, FillsTheSettings) {
  struct Row {
    const char* name;
    const char* tail;
    std::string html;
    std::string text;
    float width;
    CentredSetting centred;
  };
  constexpr auto kUndecided = CentredSetting::kUndecided;
  constexpr auto kOn = CentredSetting::kEnabled;
  constexpr auto kOff = CentredSetting::kDisabled;
  // A width of 0 means the slot is still open. In "a b x 60" the x reads as 0, so 60 is taken
  // next; in "a b 29 60" the 29 already fills the slot and 60 is ignored. Nothing here checks the
  // range of the width, which is why 29 and -5 are kept.
  const Row rows[] = {
      {"empty tail", "", "", "", 0, kUndecided},
      {"spaces only", "    ", "", "", 0, kUndecided},
      {"complete", "page.htm out.txt 60 /c", "PAGE.HTM", "OUT.TXT", 60, kOn},
      {"switch glued to the name", "page/nc", "PAGE", "", 0, kOff},
      {"later switch wins", "/c /nc", "", "", 0, kOff},
      {"later switch wins the other way", "/nc/c", "", "", 0, kOn},
      {"long switches in mixed case", "a /NoCenter b /CeNtEr", "A", "B", 0, kOn},
      {"question mark in a name", "?.htm", "?.HTM", "", 0, kUndecided},
      {"non-numbers leave the width open", "a b c d", "A", "B", 0, kUndecided},
      {"a later number fills the width", "a b x 60", "A", "B", 60, kUndecided},
      {"fourth positional ignored", "a b 60 d", "A", "B", 60, kUndecided},
      {"exponent", "a b 1e2", "A", "B", 100, kUndecided},
      {"fraction", "a b 45.5", "A", "B", 45.5f, kUndecided},
      {"trailing letters", "a b 70abc", "A", "B", 70, kUndecided},
      {"too small is still taken", "a b 29 60", "A", "B", 29, kUndecided},
      {"negative fills the slot", "a b -5 60", "A", "B", -5, kUndecided},
      {"two spaces between", "a  b", "A", "B", 0, kUndecided},
      {"tab stays inside the name", "a\tb", "A\tB", "", 0, kUndecided},
      {"cut at carriage return", "a b\r60", "A", "B", 0, kUndecided},
      {"leading empty parameter keeps the slot open", "/nc/c x", "X", "", 0, kOn},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScriptedConsole console;
    const RunSettings settings = SettingsFrom(row.tail, console);
    EXPECT_EQ(settings.html_file_name, row.html);
    EXPECT_EQ(settings.text_file_name, row.text);
    EXPECT_EQ(settings.max_chars_per_line, row.width);
    EXPECT_EQ(settings.centred, row.centred);
    // Reading valid parameters must neither print nor beep.
    EXPECT_EQ(console.Transcript(), "");
    EXPECT_TRUE(console.Sounds().empty());
  }
}

TEST(ParameterLoopTest, TheUnicodeSwitchInAnyCase) {
  for (const char* tail : {"a /u", "a/U", "/Unicode a", "a /UNICODE /nc"}) {
    SCOPED_TRACE(tail);
    ScriptedConsole console;
    const RunSettings settings = SettingsFrom(tail, console);
    EXPECT_TRUE(settings.unicode);
    EXPECT_EQ(settings.html_file_name, "A");
  }
  ScriptedConsole console;
  EXPECT_FALSE(SettingsFrom("a /nc", console).unicode);
  // A beginning of the long switch is not accepted as an abbreviation.
  EXPECT_EQ(EndingOf("a /uni", console), ExitStatus::kInvalidSwitch);
}

TEST(ParameterLoopTest, KeepsSlotsThatAreAlreadyFilled) {
  ScriptedConsole console;
  RunSettings settings;
  settings.html_file_name = "GIVEN.HTM";
  settings.centred = CentredSetting::kEnabled;
  // This call skips NormaliseCommandTail, so the tail is written in upper case already. With the
  // HTML name given beforehand, the first positional parameter moves on to the text name and 40
  // becomes the width.
  ReadParameters("OUT.TXT 40", settings, console);
  EXPECT_EQ(settings.html_file_name, "GIVEN.HTM");
  EXPECT_EQ(settings.text_file_name, "OUT.TXT");
  EXPECT_EQ(settings.max_chars_per_line, 40.0f);
  EXPECT_EQ(settings.centred, CentredSetting::kEnabled);
}

TEST(ParameterLoopTest, ReportsAnInvalidSwitchAndStops) {
  struct Row {
    const char* name;
    const char* tail;
    const char* line;
  };
  const Row rows[] = {
      {"unknown letter", "/x", "Invalid command switch - /X"},
      {"first of two wins", "/x /?", "Invalid command switch - /X"},
      {"lone slash", "a / b", "Invalid command switch - /"},
      {"trailing slash", "page.htm/", "Invalid command switch - /"},
      {"near miss", "/ncx", "Invalid command switch - /NCX"},
      {"British spelling", "/centre", "Invalid command switch - /CENTRE"},
      {"switch with a value", "/c60", "Invalid command switch - /C60"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starting on row 3 shows that the message goes where the cursor stands, without clearing the
    // screen or jumping to the top, and that the cursor ends on the row below.
    ScriptedConsole console(3);
    EXPECT_EQ(EndingOf(row.tail, console), ExitStatus::kInvalidSwitch);
    EXPECT_EQ(console.Transcript(), std::string(row.line) + "\n");
    EXPECT_EQ(console.TrimmedRow(3), row.line);
    EXPECT_EQ(console.CursorRow(), 4);
    // Comparing the whole list also rules out a second beep, which matters for "/x /?", where the
    // loop must stop at the first switch.
    EXPECT_EQ(console.Sounds(), std::vector<Sound>{kBeep});
  }
}

TEST(ParameterLoopTest, ShowsHelpAndStops) {
  // In "/? /x" help comes first, so the bad switch behind it must go unreported and the status
  // stays kSuccess.
  for (const char* tail : {"/?", "/h", "/H", "?", "page.htm /?", "/? /x", "a b 60 ?"}) {
    SCOPED_TRACE(tail);
    ScriptedConsole console;
    EXPECT_EQ(EndingOf(tail, console), ExitStatus::kSuccess);
    // rfind with position 0 can match just at the start, so this tests for a prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(console.TrimmedRow(1).rfind("Usage: VELMORIN.EXE", 0), 0u);
    EXPECT_EQ(console.Transcript().find("Invalid"), std::string::npos);
    EXPECT_TRUE(console.Sounds().empty());
  }
}

// Parameters before the ending are taken; those after it are never looked at.
TEST(ParameterLoopTest, TakesParametersUpToTheEnding) {
  ScriptedConsole console;
  RunSettings settings;
  // The settings live outside the call, so what was stored before the throw can still be examined.
  // /NC stands before the bad /X and counts; B.TXT and /C stand behind it and must leave no trace.
  EXPECT_THROW(ReadParameters("A.HTM /NC /X B.TXT /C", settings, console), ProgramEnd);
  EXPECT_EQ(settings.html_file_name, "A.HTM");
  EXPECT_EQ(settings.text_file_name, "");
  EXPECT_EQ(settings.centred, CentredSetting::kDisabled);
}

}  // namespace
}  // namespace velmorin::frontend
