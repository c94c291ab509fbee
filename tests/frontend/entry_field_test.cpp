/*
 * Drives RunEntryField with scripted keys and checks the returned text, the way the field was
 * left, its cells on the screen, the cursor and the sounds. Most tests are tables of EditCase rows
 * that Check passes to RunField, which builds a new console for each row, so no state carries
 * over. The later tests use consoles of their own to watch the cursor at each key, the failure
 * region and a keyboard break.
 */
#include "frontend/entry_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/failure_region.h"
#include "frontend/program_end.h"
#include "platform/keyboard_break.h"
#include "region_console.h"
#include "scripted_console.h"

namespace velmorin::frontend {
namespace {

using testing::RegionConsole;

using testing::ExtendedKey;
using testing::ScriptedConsole;
using Sound = ScriptedConsole::Sound;
using Keys = std::vector<std::string>;

// Keys that produce no character are built from scan codes; Backspace, Enter, Escape and Tab below
// are plain one-character keys.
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
// Counts the columns before the field, while the console's cursor columns start at 1. An empty
// field therefore has its cursor at 10 + 1 = 11.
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
// Makes one key of each character. As Enter is "\r", a text such as "ab1\r" also leaves the field.
Keys Typed(std::string_view text) {
  Keys keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}
// Takes its first list by value, so a shared list such as ten stays as it was for the next row.
Keys Then(Keys keys, const Keys& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// '@' in an expected picture stands for the fill byte 255; '@' is never accepted as text.
std::string Picture(std::string cells) {
  std::replace(cells.begin(), cells.end(), '@', '\xFF');
  return cells;
}

// The default maximal length of 20 is well above the width of 8, so a text can outgrow the field
// and scroll.
EntryFieldParams TestField(std::string initial = "", std::size_t max_length = 20) {
  return {.initial_text = std::move(initial),
          .column = kColumn,
          .max_length = max_length,
          .width = kWidth,
          .sound = SoundMode::kBell,
          .exit_keys = ExitKeys::kEnterAndEscape,
          .fill = FillMode::kByte255};
}

struct Outcome {
  EntryFieldResult result;
  std::string cells;  // the field's columns when it was left
  int cursor_column;
  std::vector<Sound> sounds;
};

Outcome RunField(const EntryFieldParams& params, const Keys& keys) {
  ScriptedConsole console(kRow);
  console.AddKeys(keys);
  EntryFieldResult result = RunEntryField(console, params);
  // Keys left over would mean that an earlier key had already ended the field.
  EXPECT_EQ(console.KeysLeft(), 0u) << "the field left before the last key";
  EXPECT_EQ(console.CursorRow(), kRow);
  // A row's text is indexed from 0, so params.column is the index of the field's first cell.
  return {std::move(result),
          console.Row(kRow).substr(static_cast<std::size_t>(params.column), params.width),
          console.CursorColumn(), console.Sounds()};
}

struct EditCase {
  const char* name;
  EntryFieldParams params;
  Keys keys;  // the field is left by the last one
  std::string text;
  std::string cells;
  int cursor_column;
  std::vector<Sound> sounds;
};

void Check(const EditCase& row) {
  SCOPED_TRACE(row.name);
  const Outcome outcome = RunField(row.params, row.keys);
  EXPECT_EQ(outcome.result.text, row.text);
  // Rows checked here must end with Enter; the other exits have a test of their own.
  EXPECT_EQ(outcome.result.exit, FieldExit::kEnter);
  EXPECT_EQ(outcome.cells, Picture(row.cells));
  EXPECT_EQ(outcome.cursor_column, row.cursor_column);
  EXPECT_EQ(outcome.sounds, row.sounds);
}

TEST(EntryFieldTest, TypesMovesAndDeletes) {
  // While the text fits, the cursor column is 11 plus the characters before the cursor: after
  // "ab1" it is 14.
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
  // The initial text counts as a proposal until the first key that acts on it. Typing or Delete
  // then discards it whole, while a cursor key or Backspace turns it into ordinary text. The
  // cursor starts behind it, for "INDEX" at 11 + 5 = 16. A text of 8 characters already scrolls,
  // because the cursor behind the last one needs a column too.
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
  // After these ten keys the view begins at "d" and the cursor stands behind "j" in column 18, the
  // field's last. The rows below start from there.
  const Keys ten = Typed("abcdefghij");
  // Seven Lefts bring the cursor to "d" in column 11, and the eighth moves the view to "c". An
  // insertion three places before the end keeps column 15, so the view moves on from "d" to "e"
  // instead. Backspace in column 11 moves it back by one, but Delete leaves it at the fourth
  // character, so "abcij" shows just "ij".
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

TEST(EntryFieldTest, RefusesWithTheSignalOfItsSoundMode) {
  // These three differ from the default field in nothing but the sound mode, so the same refused
  // key can be compared across modes.
  EntryFieldParams silent = TestField();
  silent.sound = SoundMode::kSilent;
  EntryFieldParams tone = TestField();
  tone.sound = SoundMode::kTone;
  EntryFieldParams tunes = TestField();
  tunes.sound = SoundMode::kToneAndTunes;
  // A refused key changes neither text nor cursor. In the row with maximal length 3, "d" is
  // refused, Backspace makes room for "x", and "y" is refused again: two bells. Home and Delete
  // then leave "bx". With tunes on, three more tones follow the refusal tone.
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
  // Backspace shows that a cell freed by deleting gets the fill as well.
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
  // Longer than the number of keys sent, so no character is refused for lack of room.
  EntryFieldParams wide = TestField("", 300);
  wide.column = 0;
  wide.width = 78;
  const Outcome outcome = RunField(wide, keys);
  const std::string& text = outcome.result.text;
  // The two lists below name samples, and the count closes the gap: 52 letters, 10 digits and the
  // 42 other characters of the first list make 104, so nothing else was accepted.
  EXPECT_EQ(text.size(), 104u);
  // A character that is not allowed is ignored without a sound, unlike a refused one.
  EXPECT_TRUE(outcome.sounds.empty());
  for (char accepted : std::string("azAZ09!\"#%&/()=-.,_:;<>+?'* \\^~\x86\x84\x94\x8F\x8E\x99"
                                   "\x82\x90\xE1\x88\x8C\x83\xA0\xA1\x98\x8B\xFE")) {
    // The cast prints bytes above 127 as positive numbers even where char is signed.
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
  // From 800 to 1000 in steps of 10, which makes 21 tones.
  for (int hz = 800; hz <= 1000; hz += 10) escape_tune.push_back(Tone(hz, 0.05));
  // Tab, Up and Down are exits in the form mode alone. Tunes belong to kToneAndTunes: in kTone
  // leaving is silent, although a refused key sounds there.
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
    // The text comes back with each way of leaving, so Escape does not discard it; that decision
    // is left to the caller.
    EXPECT_EQ(outcome.result.text, "a");
    EXPECT_EQ(outcome.result.exit, row.exit);
    EXPECT_EQ(outcome.sounds, row.sounds);
  }
}

// A field of one column: the cursor never leaves it, also right after the first character.
TEST(EntryFieldTest, OneColumnFieldKeepsTheCursorInside) {
  struct CursorCheck : ScriptedConsole {
    using ScriptedConsole::ScriptedConsole;
    // Notes the cursor at the moment a key is asked for, which is where the user would see it.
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
  // Three keys give three polls. The field is column 11 alone, so the cursor stays there even
  // behind the last character.
  EXPECT_EQ(console.columns, (std::vector<int>{11, 11, 11}));
}

TEST(EntryFieldTest, NeverDrawsPastColumn80) {
  ScriptedConsole console(kRow);
  console.Type("abcdefghijkl\r");
  EntryFieldParams params = TestField();
  // A width of 10 from here would reach column 85, but the row has just 5 cells left.
  params.column = 75;
  params.width = 10;
  const EntryFieldResult result = RunEntryField(console, params);
  EXPECT_EQ(result.text, "abcdefghijkl");
  // The view is still computed for 10 columns: 12 characters and the cursor behind them put "d"
  // first, and "defgh" is the part that fits. The cursor, due in column 85, is held at 80.
  EXPECT_EQ(console.Row(kRow).substr(75), "defgh");
  EXPECT_EQ(console.TrimmedRow(kRow + 1), "");
  EXPECT_EQ(console.CursorRow(), kRow);
  EXPECT_EQ(console.CursorColumn(), 80);
}

TEST(EntryFieldTest, RunsInTheSettingsRegionAndRestoresTheCallers) {
  RegionConsole console(kRow);
  console.Type("ab\r");
  // The caller's region differs from kSettings, otherwise neither the switch nor the return could
  // be seen.
  FailureRegionScope caller(FailureRegion::kHtmlFile);
  RunEntryField(console, TestField());
  // Without a recorded region the loop below would pass while checking nothing.
  ASSERT_FALSE(console.regions.empty());
  for (FailureRegion region : console.regions) EXPECT_EQ(region, FailureRegion::kSettings);
  EXPECT_EQ(FailureRegionScope::Current(), FailureRegion::kHtmlFile);
}

TEST(EntryFieldTest, AKeyboardBreakEndsTheField) {
  ScriptedConsole console(kRow);
  console.Type("ab\r");
  // The request is made before the field starts, so it has to be noticed ahead of the first key;
  // the zero polls below confirm that.
  platform::RequestBreak();
  EXPECT_THROW(RunEntryField(console, TestField()), BreakRequest);
  // The request outlives the field, so it is cleared here to keep it from ending a field in a
  // later test.
  platform::ClearBreak();
  EXPECT_EQ(console.Polls(), 0u);
}

}  // namespace
}  // namespace velmorin::frontend
