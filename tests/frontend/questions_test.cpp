/*
 * Checks the questions that fill in RunSettings: the two file names, overwriting, line width and
 * centring. Each test queues keys on a WatchedConsole, runs one question, then compares the
 * setting, the keys left over and the snapshots taken at each poll. Questions whose setting is
 * already usable must neither poll nor draw. The last tests run all five questions against Esc,
 * which ends the program with a status, and against a keyboard break, which throws BreakRequest.
 */
#include "frontend/questions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "frontend/failure_region.h"
#include "frontend/program_end.h"
#include "platform/keyboard_break.h"
#include "scripted_console.h"

namespace velmorin::frontend {
namespace {

using testing::ExtendedKey;
using testing::ScriptedConsole;
using Keys = std::vector<std::string>;

const std::string kLeft = ExtendedKey(console::kScanLeft);
const std::string kRight = ExtendedKey(console::kScanRight);
const std::string kUp = ExtendedKey(console::kScanUp);
const std::string kDown = ExtendedKey(console::kScanDown);
const std::string kEnter = "\r";
const std::string kEscape = "\x1b";

constexpr int kRow = 7;
const std::string kBlankRow(80, ' ');
// The 24 characters of the message and 56 blanks fill the 80 columns, so a comparison with this
// also proves that nothing of the question is left on the row.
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

  WatchedConsole() : ScriptedConsole(kRow) {}
  // The snapshot is taken before the key is handed out, so snapshots[n] shows the screen after n
  // keys were handled and front() shows the untouched question.
  std::string PollKey() override {
    snapshots.push_back(
        {Row(kRow), CursorColumn(), CursorVisible(), FailureRegionScope::Current()});
    return ScriptedConsole::PollKey();
  }
  std::vector<Snapshot> snapshots;
};

Keys Repeat(const std::string& key, int times) {
  return Keys(static_cast<std::size_t>(times), key);
}

// Runs a question and returns the exit status it ended the program with, if it did.
std::optional<ExitStatus> EndOf(const std::function<void()>& question) {
  // Only ProgramEnd is turned into a status; an exception of an unrelated type passes through to
  // the test.
  try {
    question();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return std::nullopt;
}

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
  // The prompt takes 26 columns, the field 52 and the closing bracket with its blank 2, which
  // makes 80. The cursor therefore starts in column 27, the first cell of the field.
  EXPECT_EQ(first.row, "Enter name of HTML file: [" + std::string(52, '\xFF') + "] ");
  EXPECT_EQ(first.cursor_column, 27);
  EXPECT_TRUE(first.cursor_visible);
  EXPECT_EQ(console.Row(kRow), kBlankRow);
  EXPECT_EQ(console.CursorRow(), kRow);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(HtmlFileNameQuestionTest, AsksAgainWhileTheNameIsEmptyOrBlank) {
  WatchedConsole console;
  // Three Enters answer three prompts: the first with nothing, the second with three blanks, the
  // third with "a".
  console.Type("\r   \ra\r");
  RunSettings settings;
  AskHtmlFileName(console, settings);
  EXPECT_EQ(settings.html_file_name, "a");
  EXPECT_EQ(Count(console.Transcript(), "Enter name of HTML file: ["), 3u);
}

TEST(HtmlFileNameQuestionTest, KeepsANameFromTheCommandLine) {
  WatchedConsole console;
  RunSettings settings;
  settings.html_file_name = "PAGE.HTM";
  AskHtmlFileName(console, settings);
  EXPECT_EQ(settings.html_file_name, "PAGE.HTM");
  // No poll and an empty transcript show that the question was skipped, not merely answered with
  // the same name.
  EXPECT_EQ(console.Polls(), 0u);
  EXPECT_EQ(console.Transcript(), "");
}

TEST(TextFileNameQuestionTest, ProposesTheDefaultAndTakesWhatIsTyped) {
  struct Row {
    const char* name;
    Keys keys;
    std::string expected;
  };
  // The first key decides what happens to the proposal: a character replaces it, a cursor key
  // keeps it for editing. Four Lefts from the end put the cursor before ".TXT", so "2" lands after
  // "INDEX".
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
    // The prompt is 40 columns long and the proposal 9, so the cursor waits in column 50, just
    // behind the proposed name.
    EXPECT_EQ(first.cursor_column, 50);
    EXPECT_EQ(console.Row(kRow), kBlankRow);
  }
}

TEST(TextFileNameQuestionTest, OffersTheDefaultAgainAfterABlankAnswer) {
  WatchedConsole console;
  console.AddKeys({" ", kEnter, kEnter});
  RunSettings settings;
  AskTextFileName(console, settings, "INDEX.TXT");
  EXPECT_EQ(settings.text_file_name, "INDEX.TXT");
  EXPECT_EQ(Count(console.Transcript(), "Enter name of text file to be created: ["), 2u);
  // The polls are for the blank, the first Enter and the second Enter. The third snapshot is thus
  // the first view of the repeated question, with the typed blank gone and the default back at
  // index 40.
  ASSERT_EQ(console.snapshots.size(), 3u);
  EXPECT_EQ(console.snapshots[2].row.substr(40, 9), "INDEX.TXT");
  EXPECT_EQ(console.snapshots[2].cursor_column, 50);
}

TEST(OverwriteQuestionTest, AsksAndTakesYOrNInEitherCase) {
  struct Row {
    const char* name;
    Keys keys;
    bool expected;
  };
  // In the last row ExtendedKey('Y') must not pass for the letter Y. If it did, the answer would
  // be true before the final "N" was read.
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
    // An empty queue shows that the ignored keys were consumed one by one and that the last key
    // gave the answer.
    EXPECT_EQ(console.KeysLeft(), 0u);
    const auto& first = console.snapshots.front();
    EXPECT_EQ(first.row,
              "You've specified an already existing file. Do you want to overwrite (Y/N)?" +
                  std::string(6, ' '));
    EXPECT_EQ(first.cursor_column, 76);
    EXPECT_TRUE(first.cursor_visible);
    EXPECT_EQ(console.Row(kRow), kBlankRow);
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

TEST(LineWidthQuestionTest, StartsAt70AndMovesByOneWithinTheLimits) {
  struct Row {
    const char* name;
    Keys keys;
    float expected;
  };
  // Each arrow key moves the width by 1: 40 Lefts take 70 to 30, and three Ups with one Down give
  // 70 - 3 + 1 = 68. The plain "K" is there because the Left key's scan code is the same
  // character, and only the extended form may move the number.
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
    console.AddKeys({kEnter});
    RunSettings settings;
    AskLineWidth(console, settings);
    EXPECT_EQ(settings.max_chars_per_line, row.expected);
    EXPECT_EQ(console.KeysLeft(), 0u);
    // Running into either limit must stay silent as well.
    EXPECT_TRUE(console.Sounds().empty());
    EXPECT_EQ(console.Row(kRow), kBlankRow);
  }
}

TEST(LineWidthQuestionTest, ShowsTheNumberAfterTheQuestionWithoutAStaleDigit) {
  WatchedConsole console;
  // 30 Rights take 70 to 100 and the Left brings it to 99, so the number goes from two digits to
  // three and back.
  console.AddKeys(Repeat(kRight, 30));
  console.AddKeys({kLeft, kEnter});
  RunSettings settings;
  AskLineWidth(console, settings);
  const std::string question = "Maximal number of characters for each line (Use arrow keys)?";
  const auto& first = console.snapshots.front();
  EXPECT_EQ(first.row.substr(0, 64), question + " 70 ");
  EXPECT_EQ(first.cursor_column, 65);
  EXPECT_EQ(first.region, FailureRegion::kSettings);
  // The snapshot with index 30 is taken after the 30 Rights and before the Left. The question is
  // 60 columns long, so the number begins at index 61 after one blank.
  EXPECT_EQ(console.snapshots[30].row.substr(60, 6), " 100  ");
  // The two blanks after 99 prove that the last digit of 100 was erased. The cursor stays in
  // column 65 whether the number has two digits or three.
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
  // Not a number compares false with everything, so a plain "less than 30" would let it through,
  // yet it has to be asked for. The upper limit of 250 binds only the arrow keys: a given 300 is
  // kept, as is a fraction.
  const Row rows[] = {
      {"not given", 0, true},    {"29", 29, true},
      {"negative", -5, true},    {"not a number", std::numeric_limits<float>::quiet_NaN(), true},
      {"30", 30, false},         {"a fraction", 45.5f, false},
      {"above 250", 300, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WatchedConsole console;
    // Enter is queued for every row, but it is read only where the question is asked, and there it
    // takes the proposed 70.
    console.AddKeys({kEnter});
    RunSettings settings;
    settings.max_chars_per_line = row.given;
    AskLineWidth(console, settings);
    if (row.asked) {
      EXPECT_EQ(settings.max_chars_per_line, 70);
    } else {
      EXPECT_EQ(settings.max_chars_per_line, row.given);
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
  // Enter is no answer here, unlike in the name and width questions, so the last row goes on until
  // "n".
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
    EXPECT_EQ(console.Row(kRow), kBlankRow);
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

// Both decided values count as an answer, including kDisabled. Only the state of fresh
// RunSettings, which the test above starts from, leads to the question.
TEST(CentringQuestionTest, KeepsADecidedSetting) {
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
  // The generic lambdas give questions with different parameters and results one common signature.
  // Several rows press other keys first, so that Esc is also tried after the question has reacted
  // to input.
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
    // The stop message replaces the question on its own row. It is shorter than the prompts, so
    // the comparison fails unless that row was cleared first.
    EXPECT_EQ(console.Row(kRow), kStopRow);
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
    console.AddKeys({"y", kEnter});
    RunSettings settings;
    // The break is requested before the question starts, so it is pending at the first chance to
    // notice it.
    platform::RequestBreak();
    EXPECT_THROW(ask(console, settings), BreakRequest);
    // The request is shared by the whole process; left standing, it would end questions in later
    // tests too.
    platform::ClearBreak();
    // Both keys are still queued, so the break wins over waiting input. Otherwise "y" would have
    // answered the yes-or-no questions.
    EXPECT_EQ(console.KeysLeft(), 2u);
  }
}

}  // namespace
}  // namespace velmorin::frontend
