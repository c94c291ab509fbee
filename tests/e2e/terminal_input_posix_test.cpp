// The built program against what a terminal sends it besides plain keys, and what it leaves
// in the terminal at its end: Alt and modified keys, keys split by a slow link, late answers
// to its question about the cursor, keys typed during a conversion, fatal signals, and the
// C locale's screen.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pty_run.h"
#include "temp_directory.h"

namespace velmorin {
namespace {

using testing::PtyRun;
using testing::ReadFile;
using testing::WriteFile;
using Position = PtyRun::Position;
using namespace std::chrono_literals;

const std::string kPage = "<html><p>One</p>";
const std::string kHtmlPrompt = "Enter name of HTML file: [";
const std::string kWidth = "Maximal number of characters for each line (Use arrow keys)?";
const std::string kNoBreakSpace = "\u00a0";

// The HTML-name question with `typed` in its field, the empty columns shown as `fill`.
std::string HtmlQuestion(const std::string& typed, const std::string& fill = kNoBreakSpace) {
  std::string row = kHtmlPrompt + typed;
  for (std::size_t i = typed.size(); i < 52; ++i) row += fill;
  return row + "]";
}

class TerminalInputTest : public ::testing::Test {
 protected:
  // Stops the run with Esc: "Program stopped by user!", status 3, the terminal as it was.
  static void StopWithEsc(PtyRun& run) {
    run.Type("\x1b");
    EXPECT_TRUE(run.WaitForRow(3, "Program stopped by user!", {4, 1}));
    EXPECT_EQ(run.Finish(), 3);
    EXPECT_TRUE(run.SettingsUnchanged());
  }

  testing::TempWorkingDirectory directory_;
};

// The C locale's codeset has no no-break space: the empty columns are blank, not the "?" that
// a typed "?" shows.
TEST_F(TerminalInputTest, InTheCLocaleTheFieldsEmptyColumnsAreBlank) {
  testing::PtyOptions options;
  options.environment = {"LC_ALL=C"};
  PtyRun run({}, 1, options);
  ASSERT_TRUE(run.WaitForRow(3, HtmlQuestion("", " "), {3, 27})) << run.Screen().Text(3);
  run.Type("?");
  EXPECT_TRUE(run.WaitForRow(3, HtmlQuestion("?", " "), {3, 28})) << run.Screen().Text(3);
  StopWithEsc(run);
}

// Alt+letter (ESC x), Ctrl+Left, Alt+Right and Ctrl+Delete are extended keys the field has no
// use for: they change nothing and stop nothing.
TEST_F(TerminalInputTest, AltAndModifiedKeysAreIgnoredInTheField) {
  PtyRun run({});
  ASSERT_TRUE(run.WaitForRow(3, HtmlQuestion(""), {3, 27}));
  run.Type("ab");
  run.Type("\x1bx");
  run.Type(
      "\x1b[1;5D\x1b[1;3C\x1b[3;5~\x1b"
      "a");
  run.Type("c");
  EXPECT_TRUE(run.WaitForRow(3, HtmlQuestion("abc"), {3, 30})) << run.Screen().Text(3);
  StopWithEsc(run);
}

// Over a slow link the rest of an arrow key comes well after its ESC: it is still the arrow.
TEST_F(TerminalInputTest, AnArrowSplitByASlowLinkIsStillTheArrow) {
  PtyRun run({});
  ASSERT_TRUE(run.WaitForRow(3, HtmlQuestion(""), {3, 27}));
  run.Type("ab");
  ASSERT_TRUE(run.WaitForRow(3, HtmlQuestion("ab"), {3, 29}));
  for (const auto gap : {60ms, 120ms}) {
    SCOPED_TRACE(gap.count());
    run.Type("\x1b");
    run.Idle(gap);
    run.Type("[D");
  }
  run.Type("c");
  EXPECT_TRUE(run.WaitForRow(3, HtmlQuestion("cab"), {3, 28})) << run.Screen().Text(3);
  StopWithEsc(run);
}

// Ctrl, Alt and ESC-prefixed arrows are no arrows to the width question; the plain one is.
TEST_F(TerminalInputTest, ModifiedArrowsLeaveTheWidthAlone) {
  WriteFile("page.htm", kPage);
  PtyRun run({"page.htm", "out.txt", "/c"});
  ASSERT_TRUE(run.WaitForRow(3, kWidth + " 70", {3, 65}));
  run.Type("\x1b[1;5D\x1b[1;3D\x1b\x1b[D\x1b[1;5C\x1bOd");
  run.Type("\x1b[D");
  ASSERT_TRUE(run.WaitForRow(3, kWidth + " 69", {3, 65})) << run.Screen().Text(3);
  run.Type("\r");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(ReadFile("OUT.TXT"), "One\r\n");
}

// The terminal answers its cursor question late, as over ssh: the answer is never echoed after
// the program nor left for the shell, whether the run asked something or nothing, and also when
// it comes after the program has otherwise finished.
TEST_F(TerminalInputTest, ALateCursorAnswerNeverReachesTheShell) {
  WriteFile("page.htm", kPage);
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::chrono::milliseconds delay;
    const char* key;  // typed at the first question
  } const rows[] = {
      {"a full command line", {"page.htm", "out.txt", "70", "/c"}, 0, 400ms, ""},
      {"Esc at the first question", {}, 3, 400ms, "\x1b"},
      {"Esc at the first question, the answer after the end", {}, 3, 700ms, "\x1b"},
      // The signal's handler ends the program at once, in the midst of the wait for the answer.
      {"Ctrl+\\ at the first question", {}, 128 + SIGQUIT, 400ms, "\x1c"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::PtyOptions options;
    options.reply_delay = row.delay;
    PtyRun run(row.arguments, 3, options);
    if (*row.key != '\0') {
      ASSERT_TRUE(run.WaitForText(5, kHtmlPrompt));
      ASSERT_TRUE(run.WaitUntilWaitingForInput());
      run.Type(row.key);
    }
    EXPECT_EQ(run.Finish(), row.status);
    const std::size_t received = run.Received().size();
    run.Idle(row.delay + 500ms);
    EXPECT_EQ(run.Received().substr(received), "") << "echoed after the end";
    EXPECT_EQ(run.PendingInput(), "");
    EXPECT_TRUE(run.SettingsUnchanged());
  }
}

// What is typed while the program converts is not read by it: it is the shell's afterwards,
// however the run ends (here by SIGTERM, which leaves the input alone, unlike Ctrl+C).
TEST_F(TerminalInputTest, KeysTypedDuringAConversionReachTheShell) {
  WriteFile("big.htm", "<html><p>One</p>");
  // Zero bytes that the conversion drops one by one: a run of many seconds.
  std::filesystem::resize_file("big.htm", std::uintmax_t{64} << 30);
  PtyRun run({"big.htm", "out.txt", "70", "/c"});
  ASSERT_TRUE(run.WaitFor(
      [](const auto& screen) { return screen.Text(7).find("% completed.") != std::string::npos; }));
  run.Type("ls\r\x1b[A");
  run.Idle(200ms);
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Finish(), 128 + SIGTERM);
  EXPECT_EQ(run.PendingInput(), "ls\r\x1b[A");
  EXPECT_TRUE(run.SettingsUnchanged());
}

// Ctrl+\ and the other signals that end the program by default leave the row as any other end
// does: blanked, the cursor at column 1, the terminal restored.
TEST_F(TerminalInputTest, AFatalSignalLeavesAnEmptyRowForTheShell) {
  struct Row {
    const char* name;
    int signal;
    std::string keys;  // empty: the signal is sent
  } const rows[] = {
      {"Ctrl+\\", SIGQUIT, "\x1c"},
      {"SIGALRM", SIGALRM, ""},
      {"SIGUSR1", SIGUSR1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PtyRun run({});
    ASSERT_TRUE(run.WaitForRow(3, HtmlQuestion(""), {3, 27}));
    run.Type("abc");
    ASSERT_TRUE(run.WaitForRow(3, HtmlQuestion("abc"), {3, 30}));
    if (row.keys.empty()) {
      run.Signal(row.signal);
    } else {
      run.Type(row.keys);
    }
    EXPECT_EQ(run.Finish(), 128 + row.signal);
    EXPECT_FALSE(run.Exited());
    EXPECT_EQ(run.Screen().Text(3), "");
    EXPECT_EQ(run.Screen().Cursor(), (Position{3, 1}));
    EXPECT_TRUE(run.Screen().CursorVisible());
    EXPECT_TRUE(run.SettingsUnchanged());
  }
}

}  // namespace
}  // namespace velmorin
