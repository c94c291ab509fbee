/*
 * Drives the program's dialogue with the user through a scripted console: a test queues the keys,
 * runs the code under test, then compares the screen row, the cursor, the sounds and the result.
 * Key polling and line clearing come first, then the entry field, then the questions that fill
 * RunSettings. The entry field is tested through RunField and Check, the questions through
 * WatchedConsole, which records the screen at every poll. A requested break and the current
 * failure region outlive a single call, so tests that request a break clear it again.
 */
#include "frontend/questions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "frontend/failure_region.h"
#include "frontend/program_end.h"
#include "platform/keyboard_break.h"
#include "region_console.h"
#include "scripted_console.h"
#include "stop_signals.h"

namespace velmorin::frontend {
namespace {

using testing::ScriptedConsole;

// An empty key is handed back like the others, so a caller of PollKeyOrBreak has to expect "" and
// poll again if it needs a real key.
TEST(KeyPollTest, ReturnsTheKeyWithoutABreak) {
  ScriptedConsole console;
  console.AddKeys({"a", "", testing::ExtendedKey(console::kScanLeft)});
  EXPECT_EQ(PollKeyOrBreak(console), "a");
  EXPECT_EQ(PollKeyOrBreak(console), "");
  EXPECT_EQ(PollKeyOrBreak(console), testing::ExtendedKey(console::kScanLeft));
}

TEST(KeyPollTest, ABreakOrATerminationSignalThrowsAndLeavesTheKeyWaiting) {
  // The handlers have to be in place before std::raise, since the default action of a termination
  // signal would end the test process.
  platform::InstallStopSignals();
  for (const int signal : testing::kStopSignals) {
    SCOPED_TRACE(signal);
    ScriptedConsole console;
    console.Type("a");
    std::raise(signal);
    EXPECT_THROW(PollKeyOrBreak(console), BreakRequest);
    // Without this the request would still be pending in the next round, which would then throw
    // whether or not its own signal had been noticed.
    platform::ClearBreak();
    // The key is still queued, so the break is checked before the console is asked for a key.
    EXPECT_EQ(console.KeysLeft(), 1u);
  }
}

using testing::RegionConsole;

using testing::ScriptedConsole;

TEST(ClearLineTest, BlanksColumns1To79AndReturnsToColumn1) {
  ScriptedConsole console(4);
  console.Print(std::string(80, 'x'), false);  // the cursor is now past column 80
  console.SetCursor(4, 30, false);
  ClearLine(console);
  // Column 80 is outside the cleared range, so the last x survives. Row 5 is checked as well, to
  // show that neither the 80 characters nor the blanks ran on to the next row.
  EXPECT_EQ(console.Row(4), std::string(79, ' ') + "x");
  EXPECT_EQ(console.TrimmedRow(5), "");
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(ClearLineTest, RunsInTheSettingsRegion) {
  RegionConsole console;
  // The caller's region differs from kSettings, so the test can tell both that ClearLine switches
  // regions and that it puts the old one back.
  FailureRegionScope caller(FailureRegion::kTextFile);
  ClearLine(console);
  EXPECT_EQ(console.regions.back(), FailureRegion::kSettings);
  EXPECT_EQ(FailureRegionScope::Current(), FailureRegion::kTextFile);
}

using testing::RegionConsole;

using testing::ExtendedKey;
using testing::ScriptedConsole;
using Sound = ScriptedConsole::Sound;
using Keys = std::vector<std::string>;

const std::string kLeft = ExtendedKey(console::kScanLeft);
const std::string kRight = ExtendedKey(console::kScanRight);
const std::string kHome = ExtendedKey(console::kScanHome);
const std::string kEnd = ExtendedKey(console::kScanEnd);
const std::string kDelete = ExtendedKey(console::kScanDelete);
const std::string kUp = ExtendedKey(console::kScanUp);
const std::string kDown = ExtendedKey(console::kScanDown);
const std::string kBackspace = "\b";
const std::string kEnter = "\r";
const std::string kEscape = "\x1b";
const std::string kTab = "\t";

constexpr int kRow = 5;
constexpr int kColumn = 10;  // the test field covers columns 11 to 18
constexpr std::size_t kWidth = 8;

const Sound kBell{Sound::Kind::kBeep};
const Sound kRefusalTone{Sound::Kind::kTone, 200, 1.0};
Sound Tone(int hz, double ticks) {
  return {Sound::Kind::kTone, hz, ticks};
}

Keys Repeat(const std::string& key, int times) {
  return Keys(static_cast<std::size_t>(times), key);
}
// Makes one key of each character, so an Enter can be written into the string: Typed("ab1\r")
// gives the four keys "a", "b", "1" and Enter.
Keys Typed(std::string_view text) {
  Keys keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}
// Takes the first list by value and appends to that copy, so a list such as `ten` can start
// several rows.
Keys Then(Keys keys, const Keys& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// '@' in an expected picture stands for the fill byte 255; '@' is never accepted as text.
std::string Picture(std::string cells) {
  std::replace(cells.begin(), cells.end(), '@', '\xFF');
  return cells;
}

// The field that most tests start from; a test then changes just the members it is about. The
// maximal length of 20 is larger than the width of 8, so a text can outgrow the visible part.
// Designated initialisers must stay in the order in which EntryFieldParams declares its members.
EntryFieldParams TestField(std::string initial = "", std::size_t max_length = 20) {
  return {.initial_text = std::move(initial),
          .column = kColumn,
          .max_length = max_length,
          .width = kWidth,
          .sound = SoundMode::kBell,
          .exit_keys = ExitKeys::kEnterAndEscape,
          .fill = FillMode::kByte255};
}

// What is left of a run once the console, a local of RunField, is gone.
struct Outcome {
  EntryFieldResult result;
  std::string cells;  // the field's columns when it was left
  int cursor_column;
  std::vector<Sound> sounds;
};

// Types the keys into a fresh field and returns what it left behind. The last key has to be one
// that leaves the field; keys still queued afterwards mean that an earlier one already did.
Outcome RunField(const EntryFieldParams& params, const Keys& keys) {
  ScriptedConsole console(kRow);
  console.AddKeys(keys);
  EntryFieldResult result = RunEntryField(console, params);
  EXPECT_EQ(console.KeysLeft(), 0u) << "the field left before the last key";
  EXPECT_EQ(console.CursorRow(), kRow);
  // The row string counts from 0 and the screen from 1, so the offset 10 of the test field is
  // screen column 11.
  return {std::move(result),
          console.Row(kRow).substr(static_cast<std::size_t>(params.column), params.width),
          console.CursorColumn(), console.Sounds()};
}

// One row of the editing tables. The cells are written with '@' for the fill byte, and the cursor
// column is counted on the screen, not within the field.
struct EditCase {
  const char* name;
  EntryFieldParams params;
  Keys keys;  // the field is left by the last one
  std::string text;
  std::string cells;
  int cursor_column;
  std::vector<Sound> sounds;
};

// Expects the field to be left with Enter, so the keys of each EditCase have to end with it. The
// other ways out are tested in LeavesByTheExitKeysOfItsMode.
void Check(const EditCase& row) {
  SCOPED_TRACE(row.name);
  const Outcome outcome = RunField(row.params, row.keys);
  EXPECT_EQ(outcome.result.text, row.text);
  EXPECT_EQ(outcome.result.exit, FieldExit::kEnter);
  EXPECT_EQ(outcome.cells, Picture(row.cells));
  EXPECT_EQ(outcome.cursor_column, row.cursor_column);
  EXPECT_EQ(outcome.sounds, row.sounds);
}

TEST(EntryFieldTest, TypesMovesAndDeletes) {
  // The cursor column is 11 plus the number of visible characters before the cursor. In the
  // insertion row Home goes to 11, Right to 12, and the X typed there moves it on to 13.
  const EditCase rows[] = {
      {"an empty field opens with the cursor on its first column",
       TestField(),
       {kEnter},
       "",
       "@@@@@@@@",
       11,
       {}},
      {"typed characters are appended", TestField(), Typed("ab1\r"), "ab1", "ab1@@@@@", 14, {}},
      {"a space is taken like any character",
       TestField(),
       Typed(" a \r"),
       " a ",
       " a @@@@@",
       14,
       {}},
      {"Backspace deletes before the cursor",
       TestField(),
       Then(Typed("abc"), {kLeft, kBackspace, kEnter}),
       "ac",
       "ac@@@@@@",
       12,
       {}},
      {"Delete deletes under the cursor, which stays",
       TestField(),
       Then(Typed("abc"), {kHome, kDelete, kEnter}),
       "bc",
       "bc@@@@@@",
       11,
       {}},
      {"inside the text a character is inserted",
       TestField(),
       Then(Typed("abc"), {kHome, kRight, "X", kEnter}),
       "aXbc",
       "aXbc@@@@",
       13,
       {}},
  };
  for (const EditCase& row : rows) Check(row);
}

TEST(EntryFieldTest, TreatsTheInitialTextAsAProposal) {
  // A proposal is replaced as a whole only while no key has moved or edited it. Even a refused
  // Right ends that state, so the "S" after it is appended to "INDEX". The cursor behind the last
  // character needs a column too: "ABCDEFGH" fills all 8, so the view starts at the B and the
  // cursor stands in column 18.
  const EditCase rows[] = {
      {"the first typed character replaces it",
       TestField("INDEX"),
       Typed("x\r"),
       "x",
       "x@@@@@@@",
       12,
       {}},
      {"Enter accepts it unchanged", TestField("INDEX"), {kEnter}, "INDEX", "INDEX@@@", 16, {}},
      {"the first Delete erases it", TestField("INDEX"), {kDelete, kEnter}, "", "@@@@@@@@", 11, {}},
      {"after a first Left typing inserts",
       TestField("INDEX"),
       {kLeft, "1", kEnter},
       "INDE1X",
       "INDE1X@@",
       16,
       {}},
      {"a first Right is refused yet keeps it",
       TestField("INDEX"),
       {kRight, "S", kEnter},
       "INDEXS",
       "INDEXS@@",
       17,
       {kBell}},
      {"after a first Home typing inserts in front",
       TestField("INDEX"),
       {kHome, "A", kEnter},
       "AINDEX",
       "AINDEX@@",
       12,
       {}},
      {"after a first End typing appends",
       TestField("INDEX"),
       {kEnd, "S", kEnter},
       "INDEXS",
       "INDEXS@@",
       17,
       {}},
      {"a first Backspace removes only its last character",
       TestField("INDEX"),
       {kBackspace, "Y", kEnter},
       "INDEY",
       "INDEY@@@",
       16,
       {}},
      {"ignored keys leave it a proposal",
       TestField("INDEX"),
       {"$", "", kTab, kUp, ExtendedKey('R'), "x", kEnter},
       "x",
       "x@@@@@@@",
       12,
       {}},
      {"a text as wide as the field opens scrolled to its end",
       TestField("ABCDEFGH"),
       {kEnter},
       "ABCDEFGH",
       "BCDEFGH@",
       18,
       {}},
      {"a longer one shows its last w-1 characters",
       TestField("ABCDEFGHIJ"),
       {kEnter},
       "ABCDEFGHIJ",
       "DEFGHIJ@",
       18,
       {}},
  };
  for (const EditCase& row : rows) Check(row);
}

TEST(EntryFieldTest, ScrollsTheViewAtTheFieldEdges) {
  // Ten characters do not fit into eight columns. With the cursor behind the tenth, the view
  // starts 10 - 7 = 3 characters into the text and shows "defghij" and one fill byte.
  const Keys ten = Typed("abcdefghij");
  // The view moves no further than the cursor needs. From its start at 3, seven Lefts bring the
  // cursor to the first column; the eighth moves the start to 2. In the insertion row three Lefts
  // leave the cursor at 7, in column 15; the X makes that 8 and the start 4, so the column is 15
  // again. Backspace at 3 moves cursor and start to 2 together.
  const EditCase rows[] = {
      {"typing at the last column moves the view left",
       TestField(),
       Then(ten, {kEnter}),
       "abcdefghij",
       "defghij@",
       18,
       {}},
      {"Home shows the beginning again",
       TestField(),
       Then(ten, {kHome, kEnter}),
       "abcdefghij",
       "abcdefgh",
       11,
       {}},
      {"End after Home shows the end again",
       TestField(),
       Then(ten, {kHome, kEnd, kEnter}),
       "abcdefghij",
       "defghij@",
       18,
       {}},
      {"Left on the first column moves the view right",
       TestField(),
       Then(ten, Then(Repeat(kLeft, 8), {kEnter})),
       "abcdefghij",
       "cdefghij",
       11,
       {}},
      {"Right on the last column moves the view left",
       TestField(),
       Then(ten, Then({kHome}, Then(Repeat(kRight, 8), {kEnter}))),
       "abcdefghij",
       "bcdefghi",
       18,
       {}},
      {"an insertion past the field width keeps the cursor's column",
       TestField(),
       Then(ten, Then(Repeat(kLeft, 3), {"X", kEnter})),
       "abcdefgXhij",
       "efgXhij@",
       15,
       {}},
      {"Backspace on the first column moves the view right",
       TestField(),
       Then(ten, Then(Repeat(kLeft, 7), {kBackspace, kEnter})),
       "abdefghij",
       "defghij@",
       11,
       {}},
      {"Delete never moves the view, so fill may follow a short rest",
       TestField(),
       Then(ten, Then(Repeat(kLeft, 7), Then(Repeat(kDelete, 5), {kEnter}))),
       "abcij",
       "ij@@@@@@",
       11,
       {}},
  };
  for (const EditCase& row : rows) Check(row);
}

// A key that cannot do its work leaves the text as it is and gives the signal of the mode:
// nothing, the bell, one low tone, or that tone followed by three more.
TEST(EntryFieldTest, RefusesWithTheSignalOfItsSoundMode) {
  EntryFieldParams silent = TestField();
  silent.sound = SoundMode::kSilent;
  EntryFieldParams tone = TestField();
  tone.sound = SoundMode::kTone;
  EntryFieldParams tunes = TestField();
  tunes.sound = SoundMode::kToneAndTunes;
  // In the row with the maximal length of 3 the "d" is refused, Backspace leaves "ab", "x" makes
  // it "abx" and "y" is refused again. Home and Delete then take off the "a", so "bx" remains
  // after two bells.
  const EditCase rows[] = {
      {"Left at the start", TestField(), {kLeft, kEnter}, "", "@@@@@@@@", 11, {kBell}},
      {"Backspace at the start", TestField(), {kBackspace, kEnter}, "", "@@@@@@@@", 11, {kBell}},
      {"Right at the end",
       TestField(),
       Then(Typed("ab"), {kRight, kEnter}),
       "ab",
       "ab@@@@@@",
       13,
       {kBell}},
      {"Delete at the end once editing has started",
       TestField(),
       Then(Typed("ab"), {kDelete, kEnter}),
       "ab",
       "ab@@@@@@",
       13,
       {kBell}},
      {"characters at the maximal length, while editing keys still work",
       TestField("", 3),
       Then(Typed("abcd"), {kBackspace, "x", "y", kHome, kDelete, kEnter}),
       "bx",
       "bx@@@@@@",
       11,
       {kBell, kBell}},
      {"silent mode", silent, {kLeft, kBackspace, kEnter}, "", "@@@@@@@@", 11, {}},
      {"tone mode", tone, {kLeft, kEnter}, "", "@@@@@@@@", 11, {kRefusalTone}},
      {"tone and tunes mode",
       tunes,
       {kLeft, kEnter},
       "",
       "@@@@@@@@",
       11,
       {kRefusalTone, Tone(1000, 0.09), Tone(1500, 0.09), Tone(500, 0.5)}},
  };
  for (const EditCase& row : rows) Check(row);
}

TEST(EntryFieldTest, FillModeSpacesFillsWithBlanks) {
  EntryFieldParams spaces = TestField();
  spaces.fill = FillMode::kSpaces;
  // The picture holds real blanks, which Picture leaves alone, so a cell still filled with byte
  // 255 would fail the comparison.
  Check({"spaces after the text",
         spaces,
         Then(Typed("abc"), {kBackspace, kEnter}),
         "ab",
         "ab      ",
         13,
         {}});
}

TEST(EntryFieldTest, AcceptsExactlyTheFileNameCharacters) {
  // Every byte as a key, in order; the keys that leave or edit the field are left out.
  Keys keys;
  for (int b = 0; b < 256; ++b) {
    if (b != '\b' && b != '\t' && b != '\r' && b != '\x1b')
      keys.emplace_back(1, static_cast<char>(b));
  }
  keys.push_back(kEnter);
  // Room for 300 characters is more than the 252 that are typed, so no byte can be dropped for
  // lack of space and the size of the text counts the accepted ones.
  EntryFieldParams wide = TestField("", 300);
  wide.column = 0;
  wide.width = 78;
  const Outcome outcome = RunField(wide, keys);
  const std::string& text = outcome.result.text;
  // The 52 letters, the 10 digits, and the 25 marks and 17 bytes above 127 listed below add up to
  // 104, so one more accepted byte would show here.
  EXPECT_EQ(text.size(), 104u);
  // A byte that is no file name character is ignored without a signal, unlike an accepted one that
  // finds the field full.
  EXPECT_TRUE(outcome.sounds.empty());
  for (char accepted : std::string("azAZ09!\"#%&/()=-.,_:;<>+?'* \\^~\x86\x84\x94\x8F\x8E\x99"
                                   "\x82\x90\xE1\x88\x8C\x83\xA0\xA1\x98\x8B\xFE")) {
    // The cast to unsigned char makes a failure show the byte as 0 to 255; a plain char may be
    // signed and would print bytes above 127 as negative numbers.
    EXPECT_NE(text.find(accepted), std::string::npos) << int(static_cast<unsigned char>(accepted));
  }
  for (char refused : std::string("$@[]{}|`\x81\x8A\x85\x87\xA4\x01\x7F\xFF")) {
    EXPECT_EQ(text.find(refused), std::string::npos) << int(static_cast<unsigned char>(refused));
  }
}

TEST(EntryFieldTest, LeavesByTheExitKeysOfItsMode) {
  struct Row {
    const char* name;
    ExitKeys exit_keys;
    SoundMode sound;
    Keys keys;
    FieldExit exit;
    std::vector<Sound> sounds;
  };
  std::vector<Sound> escape_tune;
  // Both ends are included: 21 tones, from 800 to 1000 in steps of 10.
  for (int hz = 800; hz <= 1000; hz += 10) escape_tune.push_back(Tone(hz, 0.05));
  // Tab, Up and Down leave the field only with kFormKeys; with kEnterAndEscape they are ignored
  // without a sound. A tune on leaving belongs to kToneAndTunes alone, so kTone is silent here
  // although it sounds for refusals.
  const Row rows[] = {
      {"Escape returns the text",
       ExitKeys::kEnterAndEscape,
       SoundMode::kBell,
       {"a", kEscape},
       FieldExit::kEscape,
       {}},
      {"Tab, Up and Down do nothing in the basic mode",
       ExitKeys::kEnterAndEscape,
       SoundMode::kBell,
       {"a", kTab, kUp, kDown, kEnter},
       FieldExit::kEnter,
       {}},
      {"Tab leaves in the form mode",
       ExitKeys::kFormKeys,
       SoundMode::kBell,
       {"a", kTab},
       FieldExit::kTab,
       {}},
      {"Up leaves in the form mode",
       ExitKeys::kFormKeys,
       SoundMode::kBell,
       {"a", kUp},
       FieldExit::kUp,
       {}},
      {"Down leaves in the form mode",
       ExitKeys::kFormKeys,
       SoundMode::kBell,
       {"a", kDown},
       FieldExit::kDown,
       {}},
      {"the Escape tune",
       ExitKeys::kEnterAndEscape,
       SoundMode::kToneAndTunes,
       {"a", kEscape},
       FieldExit::kEscape,
       escape_tune},
      {"the Tab tune",
       ExitKeys::kFormKeys,
       SoundMode::kToneAndTunes,
       {"a", kTab},
       FieldExit::kTab,
       {Tone(1000, 0.5), Tone(1200, 0.5)}},
      {"the Up tune",
       ExitKeys::kFormKeys,
       SoundMode::kToneAndTunes,
       {"a", kUp},
       FieldExit::kUp,
       {Tone(700, 0.5), Tone(1000, 1)}},
      {"the Down tune",
       ExitKeys::kFormKeys,
       SoundMode::kToneAndTunes,
       {"a", kDown},
       FieldExit::kDown,
       {Tone(700, 0.5), Tone(1000, 1)}},
      {"no tune when leaving in tone mode",
       ExitKeys::kFormKeys,
       SoundMode::kTone,
       {"a", kTab},
       FieldExit::kTab,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EntryFieldParams params = TestField();
    params.exit_keys = row.exit_keys;
    params.sound = row.sound;
    const Outcome outcome = RunField(params, row.keys);
    EXPECT_EQ(outcome.result.text, "a");
    EXPECT_EQ(outcome.result.exit, row.exit);
    EXPECT_EQ(outcome.sounds, row.sounds);
  }
}

// A field of one column: the cursor never leaves it, also right after the first character.
TEST(EntryFieldTest, OneColumnFieldKeepsTheCursorInside) {
  // Notes the cursor column each time the field asks for a key, which is when a user would see it;
  // the position after the field has returned would not show where it stood in between.
  struct CursorCheck : ScriptedConsole {
    using ScriptedConsole::ScriptedConsole;
    std::string PollKey() override {
      columns.push_back(CursorColumn());
      return ScriptedConsole::PollKey();
    }
    std::vector<int> columns;
  } console(kRow);
  console.Type("ab\r");
  EntryFieldParams params = TestField();
  params.column = 10;
  params.width = 1;
  const EntryFieldResult result = RunEntryField(console, params);
  EXPECT_EQ(result.text, "ab");
  // One entry for each of the polls for "a", "b" and Enter. Column 11 is the whole field, so the
  // cursor must not step to 12 behind a typed character.
  EXPECT_EQ(console.columns, (std::vector<int>{11, 11, 11}));
}

TEST(EntryFieldTest, NeverDrawsPastColumn80) {
  ScriptedConsole console(kRow);
  console.Type("abcdefghijkl\r");
  EntryFieldParams params = TestField();
  // The field would cover columns 76 to 85, of which the screen has only 76 to 80.
  params.column = 75;
  params.width = 10;
  const EntryFieldResult result = RunEntryField(console, params);
  EXPECT_EQ(result.text, "abcdefghijkl");
  // Scrolling still reckons with the full width of 10: behind 12 characters the view starts at 12
  // - 9 = 3, the "d". Drawing is what is cut, after five cells, and the cursor is held at column
  // 80 instead of 85.
  EXPECT_EQ(console.Row(kRow).substr(75), "defgh");
  EXPECT_EQ(console.TrimmedRow(kRow + 1), "");
  EXPECT_EQ(console.CursorRow(), kRow);
  EXPECT_EQ(console.CursorColumn(), 80);
}

TEST(EntryFieldTest, RunsInTheSettingsRegionAndRestoresTheCallers) {
  RegionConsole console(kRow);
  console.Type("ab\r");
  FailureRegionScope caller(FailureRegion::kHtmlFile);
  RunEntryField(console, TestField());
  // Without a recorded region the loop below would have nothing to check and the test would pass
  // for no reason.
  ASSERT_FALSE(console.regions.empty());
  for (FailureRegion region : console.regions) EXPECT_EQ(region, FailureRegion::kSettings);
  EXPECT_EQ(FailureRegionScope::Current(), FailureRegion::kHtmlFile);
}

TEST(EntryFieldTest, AKeyboardBreakEndsTheField) {
  ScriptedConsole console(kRow);
  console.Type("ab\r");
  platform::RequestBreak();
  EXPECT_THROW(RunEntryField(console, TestField()), BreakRequest);
  platform::ClearBreak();
  // The request was made before the field started, so it has to be noticed before the first poll.
  EXPECT_EQ(console.Polls(), 0u);
}

// The questions, on a row of their own.
constexpr int kQuestionRow = 7;
const std::string kBlankRow(80, ' ');
// The message has 24 characters; the 56 blanks fill the row to 80, so leftovers of a question
// behind it would show.
const std::string kStopRow = "Program stopped by user!" + std::string(56, ' ');

// Keeps the question's row, the cursor and the failure region as they are at every poll, so a
// test sees what the user saw while the question waited.
class WatchedConsole : public ScriptedConsole {
 public:
  struct Snapshot {
    std::string row;
    int cursor_column;
    bool cursor_visible;
    FailureRegion region;
  };

  WatchedConsole() : ScriptedConsole(kQuestionRow) {}
  std::string PollKey() override {
    // The snapshot is taken before the key is fetched, so snapshots[i] shows the screen after i
    // keys have been handled, and the last one shows it as it was when the final key arrived.
    snapshots.push_back(
        {Row(kQuestionRow), CursorColumn(), CursorVisible(), FailureRegionScope::Current()});
    return ScriptedConsole::PollKey();
  }
  std::vector<Snapshot> snapshots;
};

// Runs a question and returns the exit status it ended the program with, if it did.
std::optional<ExitStatus> EndOf(const std::function<void()>& question) {
  // An empty result means that the question returned normally. Only ProgramEnd is caught; anything
  // else passes through and fails the test.
  try {
    question();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return std::nullopt;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(HtmlFileNameQuestionTest, ShowsThePromptAndFieldAndTakesTheTrimmedName) {
  WatchedConsole console;
  console.Type("  index.htm \r");
  RunSettings settings;
  AskHtmlFileName(console, settings);
  EXPECT_EQ(settings.html_file_name, "index.htm");
  ASSERT_FALSE(console.snapshots.empty());
  const auto& first = console.snapshots.front();
  // The prompt takes 26 columns, the field 52, and the bracket closes in column 79, which leaves
  // the last column of the row blank. The cursor waits in the first field column, 27.
  EXPECT_EQ(first.row, "Enter name of HTML file: [" + std::string(52, '\xFF') + "] ");
  EXPECT_EQ(first.cursor_column, 27);
  EXPECT_TRUE(first.cursor_visible);
  EXPECT_EQ(console.Row(kQuestionRow), kBlankRow);
  EXPECT_EQ(console.CursorRow(), kQuestionRow);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(HtmlFileNameQuestionTest, AsksAgainWhileTheNameIsEmptyOrBlank) {
  WatchedConsole console;
  // Three answers: nothing, three blanks, and "a". Blanks are trimmed away before the name is
  // tested, so the second counts as empty as well.
  console.Type("\r   \ra\r");
  RunSettings settings;
  AskHtmlFileName(console, settings);
  EXPECT_EQ(settings.html_file_name, "a");
  // The transcript also keeps what was later cleared from the row, so each time the prompt
  // appeared can be counted.
  EXPECT_EQ(Count(console.Transcript(), "Enter name of HTML file: ["), 3u);
}

TEST(HtmlFileNameQuestionTest, KeepsANameFromTheCommandLine) {
  WatchedConsole console;
  RunSettings settings;
  settings.html_file_name = "PAGE.HTM";
  AskHtmlFileName(console, settings);
  EXPECT_EQ(settings.html_file_name, "PAGE.HTM");
  EXPECT_EQ(console.Polls(), 0u);
  EXPECT_EQ(console.Transcript(), "");
}

TEST(TextFileNameQuestionTest, ProposesTheDefaultAndTakesWhatIsTyped) {
  struct Row {
    const char* name;
    Keys keys;
    std::string expected;
  };
  // Four Lefts take the cursor from behind "INDEX.TXT" to just before the dot, which is where the
  // "2" goes in. The name is taken as typed: "out" stays without an extension.
  const Row rows[] = {
      {"Enter accepts the proposal", {kEnter}, "INDEX.TXT"},
      {"typing replaces it, and no extension is added", {"o", "u", "t", kEnter}, "out"},
      {"editing keeps it", {kLeft, kLeft, kLeft, kLeft, "2", kEnter}, "INDEX2.TXT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WatchedConsole console;
    console.AddKeys(row.keys);
    RunSettings settings;
    AskTextFileName(console, settings, "INDEX.TXT");
    EXPECT_EQ(settings.text_file_name, row.expected);
    const auto& first = console.snapshots.front();
    EXPECT_EQ(first.row,
              "Enter name of text file to be created: [INDEX.TXT" + std::string(29, '\xFF') + "] ");
    // 40 columns of prompt and the 9 characters of the proposal put the cursor behind them, in
    // column 50.
    EXPECT_EQ(first.cursor_column, 50);
    EXPECT_EQ(console.Row(kQuestionRow), kBlankRow);
  }
}

TEST(TextFileNameQuestionTest, OffersTheDefaultAgainAfterABlankAnswer) {
  WatchedConsole console;
  // The blank replaces the proposal and the first Enter submits it. Trimmed, it is empty, so the
  // question comes back and the second Enter accepts the default.
  console.AddKeys({" ", kEnter, kEnter});
  RunSettings settings;
  AskTextFileName(console, settings, "INDEX.TXT");
  EXPECT_EQ(settings.text_file_name, "INDEX.TXT");
  EXPECT_EQ(Count(console.Transcript(), "Enter name of text file to be created: ["), 2u);
  ASSERT_EQ(console.snapshots.size(), 3u);
  // The third poll is the first one of the repeated question, so the default has to be back in the
  // field by then.
  EXPECT_EQ(console.snapshots[2].row.substr(40, 9), "INDEX.TXT");
  EXPECT_EQ(console.snapshots[2].cursor_column, 50);
}

TEST(OverwriteQuestionTest, AsksAndTakesYOrNInEitherCase) {
  struct Row {
    const char* name;
    Keys keys;
    bool expected;
  };
  // The last row holds a special key made with 'Y', which must not pass for the letter. If it did,
  // the result would be true and the "N" would still be queued.
  const Row rows[] = {
      {"y", {"y"}, true},
      {"Y", {"Y"}, true},
      {"n", {"n"}, false},
      {"N", {"N"}, false},
      {"other keys change nothing", {"", kEnter, kLeft, kDown, "x", ExtendedKey('Y'), "N"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WatchedConsole console;
    console.AddKeys(row.keys);
    EXPECT_EQ(AskOverwrite(console), row.expected);
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto& first = console.snapshots.front();
    EXPECT_EQ(first.row,
              "You've specified an already existing file. Do you want to overwrite (Y/N)?" +
                  std::string(6, ' '));
    EXPECT_EQ(first.cursor_column, 76);
    EXPECT_TRUE(first.cursor_visible);
    EXPECT_EQ(console.Row(kQuestionRow), kBlankRow);
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

TEST(LineWidthQuestionTest, StartsAt70AndMovesByOneWithinTheLimits) {
  struct Row {
    const char* name;
    Keys keys;
    float expected;
  };
  // From 70 it is 40 steps down to 30 and 180 up to 250; the rows with five keys more show that
  // the value stays at the limit instead of wrapping or leaving it. Three Ups and one Down give 70
  // - 3 + 1 = 68.
  const Row rows[] = {
      {"Enter takes 70", {}, 70},
      {"40 Lefts reach 30", Repeat(kLeft, 40), 30},
      {"further Lefts stay at 30", Repeat(kLeft, 45), 30},
      {"180 Rights reach 250", Repeat(kRight, 180), 250},
      {"further Rights stay at 250", Repeat(kRight, 185), 250},
      {"Up lowers, Down raises", {kUp, kUp, kUp, kDown}, 68},
      {"other keys change nothing", {"K", "4", "", ExtendedKey('G'), " "}, 70},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WatchedConsole console;
    console.AddKeys(row.keys);
    // Every row gets its Enter here, so an empty key list means accepting the starting value.
    console.AddKeys({kEnter});
    RunSettings settings;
    AskLineWidth(console, settings);
    EXPECT_EQ(settings.max_chars_per_line, row.expected);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_TRUE(console.Sounds().empty());
    EXPECT_EQ(console.Row(kQuestionRow), kBlankRow);
  }
}

TEST(LineWidthQuestionTest, ShowsTheNumberAfterTheQuestionWithoutAStaleDigit) {
  WatchedConsole console;
  // Thirty Rights lead from 70 to 100 and the Left after them back to 99, so the number grows to
  // three digits and then shrinks to two.
  console.AddKeys(Repeat(kRight, 30));
  console.AddKeys({kLeft, kEnter});
  RunSettings settings;
  AskLineWidth(console, settings);
  const std::string question = "Maximal number of characters for each line (Use arrow keys)?";
  const auto& first = console.snapshots.front();
  EXPECT_EQ(first.row.substr(0, 64), question + " 70 ");
  EXPECT_EQ(first.cursor_column, 65);
  EXPECT_EQ(first.region, FailureRegion::kSettings);
  // Snapshot 30 is the screen after the thirtieth Right. The question has 60 characters, so offset
  // 60 is the blank before the number.
  EXPECT_EQ(console.snapshots[30].row.substr(60, 6), " 100  ");
  // The second blank after 99 covers the last digit of the 100 that stood there; the cursor waits
  // in column 65 for either length.
  EXPECT_EQ(console.snapshots.back().row, question + " 99  " + std::string(15, ' '));
  EXPECT_EQ(console.snapshots.back().cursor_column, 65);
  EXPECT_EQ(settings.max_chars_per_line, 99);
}

TEST(LineWidthQuestionTest, AsksOnlyForAWidthBelow30) {
  struct Row {
    const char* name;
    float given;
    bool asked;
  };
  // Not a number compares false with everything, so a plain "below 30" test would let it through,
  // yet it has to be asked about. Values from 30 up are kept as given, even fractions and 300,
  // which the arrow keys could not reach.
  const Row rows[] = {
      {"not given", 0, true},    {"29", 29, true},
      {"negative", -5, true},    {"not a number", std::numeric_limits<float>::quiet_NaN(), true},
      {"30", 30, false},         {"a fraction", 45.5f, false},
      {"above 250", 300, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WatchedConsole console;
    console.AddKeys({kEnter});
    RunSettings settings;
    settings.max_chars_per_line = row.given;
    AskLineWidth(console, settings);
    if (row.asked) {
      EXPECT_EQ(settings.max_chars_per_line, 70);
    } else {
      EXPECT_EQ(settings.max_chars_per_line, row.given);
      // The queued Enter is left untouched, as a width that is accepted leads to no poll and no
      // output.
      EXPECT_EQ(console.Polls(), 0u);
      EXPECT_EQ(console.Transcript(), "");
    }
  }
}

TEST(CentringQuestionTest, AsksAndTakesYOrNInEitherCase) {
  struct Row {
    const char* name;
    Keys keys;
    CentredSetting expected;
  };
  // Enter is no answer here: there is no default, and the question waits until it gets a Y or an
  // N.
  const Row rows[] = {
      {"y", {"y"}, CentredSetting::kEnabled},
      {"Y", {"Y"}, CentredSetting::kEnabled},
      {"n", {"n"}, CentredSetting::kDisabled},
      {"N", {"N"}, CentredSetting::kDisabled},
      {"other keys change nothing", {kEnter, kRight, "", "1", "n"}, CentredSetting::kDisabled},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WatchedConsole console;
    console.AddKeys(row.keys);
    RunSettings settings;
    AskCentring(console, settings);
    EXPECT_EQ(settings.centred, row.expected);
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto& first = console.snapshots.front();
    EXPECT_EQ(first.row, "Enable centred text (Y/N)?" + std::string(54, ' '));
    EXPECT_EQ(first.cursor_column, 28);
    EXPECT_TRUE(first.cursor_visible);
    EXPECT_EQ(first.region, FailureRegion::kSettings);
    EXPECT_EQ(console.Row(kQuestionRow), kBlankRow);
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

TEST(CentringQuestionTest, KeepsADecidedSetting) {
  // Both decided values are tried, so a setting of "disabled" is not mistaken for one that has not
  // been made yet.
  for (CentredSetting given : {CentredSetting::kEnabled, CentredSetting::kDisabled}) {
    WatchedConsole console;
    RunSettings settings;
    settings.centred = given;
    AskCentring(console, settings);
    EXPECT_EQ(settings.centred, given);
    EXPECT_EQ(console.Polls(), 0u);
  }
}

TEST(QuestionsTest, EscapeClearsTheRowAndStopsTheRun) {
  struct Row {
    const char* name;
    Keys keys;
    std::function<void(console::Console&, RunSettings&)> ask;
  };
  // All but one of the rows press other keys first, so Escape is also tested after text has been
  // typed, the width changed or a key ignored. The lambdas bring the different parameter lists to
  // one signature.
  const Row rows[] = {
      {"HTML name", {"a", "b", kEscape}, [](auto& c, auto& s) { AskHtmlFileName(c, s); }},
      {"text name", {kEscape}, [](auto& c, auto& s) { AskTextFileName(c, s, "INDEX.TXT"); }},
      {"overwrite", {"x", kEscape}, [](auto& c, auto&) { AskOverwrite(c); }},
      {"width", {kLeft, kEscape}, [](auto& c, auto& s) { AskLineWidth(c, s); }},
      {"centring", {kEnter, kEscape}, [](auto& c, auto& s) { AskCentring(c, s); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WatchedConsole console;
    console.AddKeys(row.keys);
    RunSettings settings;
    EXPECT_EQ(EndOf([&] { row.ask(console, settings); }), ExitStatus::kStoppedByUser);
    EXPECT_EQ(console.KeysLeft(), 0u);
    // The stop message replaces the question on the same row, with nothing of the prompt or the
    // typed text left beside it.
    EXPECT_EQ(console.Row(kQuestionRow), kStopRow);
    EXPECT_TRUE(console.Sounds().empty());
  }
}

TEST(QuestionsTest, AKeyboardBreakEndsEveryQuestion) {
  const std::function<void(console::Console&, RunSettings&)> questions[] = {
      [](auto& c, auto& s) { AskHtmlFileName(c, s); },
      [](auto& c, auto& s) { AskTextFileName(c, s, "INDEX.TXT"); },
      [](auto& c, auto&) { AskOverwrite(c); },
      [](auto& c, auto& s) { AskLineWidth(c, s); },
      [](auto& c, auto& s) { AskCentring(c, s); },
  };
  for (const auto& ask : questions) {
    WatchedConsole console;
    // These two keys would answer any of the questions, so one that missed the break would return
    // instead of waiting for more input.
    console.AddKeys({"y", kEnter});
    RunSettings settings;
    platform::RequestBreak();
    EXPECT_THROW(ask(console, settings), BreakRequest);
    // The break has to be cleared within the loop, or the next question would start with the old
    // request and prove nothing.
    platform::ClearBreak();
    EXPECT_EQ(console.KeysLeft(), 2u);
  }
}

}  // namespace
}  // namespace velmorin::frontend
