// The built program on terminals other than an ECMA-48 one with UTF-8 on both streams: a
// keyboard that is a terminal while the screen is a file, a dumb terminal, a Latin-1 terminal.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "pty_run.h"
#include "temp_directory.h"

namespace velmorin {
namespace {

using testing::PtyRun;
using testing::ReadFile;
using testing::VtermScreen;
using testing::WriteFile;
using namespace std::chrono_literals;

const std::string kNoBreakSpace = "\u00a0";

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

std::function<bool(const VtermScreen&)> Shows(const std::string& text) {
  return [text](const VtermScreen& screen) {
    for (int row = 1; row <= PtyRun::kRows; ++row) {
      if (screen.Text(row).find(text) != std::string::npos) return true;
    }
    return false;
  };
}

class TerminalKindsTest : public ::testing::Test {
 protected:
  testing::TempWorkingDirectory directory_;
};

// `velmorin > log.txt`: keys act as they are pressed, unechoed, and the terminal is restored.
TEST_F(TerminalKindsTest, KeysActAtOnceWhenOnlyTheKeyboardIsATerminal) {
  testing::PtyOptions options;
  options.output_file = "log.txt";
  PtyRun run({}, 1, options);
  // The first screen rows reach the log only as they end: the banner tells the run is going.
  for (int i = 0; i < 200 && ReadFile("log.txt").find("converter") == std::string::npos; ++i) {
    run.WaitFor([](const VtermScreen&) { return false; }, 10ms);
  }
  run.Type("abc");
  run.WaitFor([](const VtermScreen&) { return false; }, 300ms);
  EXPECT_EQ(run.Screen().Text(1), "") << "the keys were echoed";
  run.Type("\x1b");
  EXPECT_EQ(run.Finish(5s), 3) << "Esc waited for a line end";
  EXPECT_TRUE(run.SettingsUnchanged());
  EXPECT_NE(ReadFile("log.txt").find("Program stopped by user!"), std::string::npos);
}

// No cursor addressing on a terminal that has none, or that terminfo does not know: the row is
// shown with a carriage return at most, and keys still act at once.
TEST_F(TerminalKindsTest, ADumbTerminalGetsNoEscapeSequences) {
  WriteFile("page.htm", "<html><p>one</p>");
  for (const char* term : {"TERM=dumb", "TERM=", "TERM=no-such-terminal"}) {
    SCOPED_TRACE(term);
    std::filesystem::remove("PAGE.TXT");
    testing::PtyOptions options;
    options.environment = {term};
    PtyRun run({}, 1, options);
    EXPECT_TRUE(run.WaitFor(Shows("Enter name of HTML file: ["))) << "the question is not shown";
    run.Type("page.htm\r");
    EXPECT_TRUE(run.WaitFor(Shows("Enter name of text file to be created: [PAGE.TXT")));
    run.Type("\r\r\x1b");
    EXPECT_EQ(run.Finish(5s), 3);
    EXPECT_EQ(run.Received().find('\x1b'), std::string::npos) << run.Received();
    EXPECT_TRUE(run.SettingsUnchanged());
    EXPECT_TRUE(std::filesystem::exists("PAGE.TXT"));
  }
}

// A VT100 has no column address (CSI n G): the cursor goes to column 1 and moves right.
TEST_F(TerminalKindsTest, AVt100GetsItsOwnCursorMoves) {
  testing::PtyOptions options;
  options.environment = {"TERM=vt100"};
  PtyRun run({}, 1, options);
  const std::string prompt = "Enter name of HTML file: [";
  ASSERT_TRUE(run.WaitForRow(3, prompt + Repeated(kNoBreakSpace, 52) + "]", {3, 27}));
  run.Type("ab\x1b[Dc");
  EXPECT_TRUE(run.WaitForRow(3, prompt + "acb" + Repeated(kNoBreakSpace, 49) + "]", {3, 29}));
  run.Type("\x1b");
  EXPECT_EQ(run.Finish(5s), 3);
  EXPECT_EQ(run.Received().find('G'), std::string::npos) << run.Received();
  EXPECT_NE(run.Received().find("\r\x1b[26C"), std::string::npos) << run.Received();
  EXPECT_TRUE(run.SettingsUnchanged());
}

// A VT52 knows no control sequences at all, only ESC and a letter: it is sent no CSI, neither
// to draw nor to ask where its cursor is.
TEST_F(TerminalKindsTest, AVt52IsSentNoControlSequences) {
  testing::PtyOptions options;
  options.environment = {"TERM=vt52"};
  PtyRun run({}, 1, options);
  // The emulator is no VT52: the bytes are looked at, not its screen.
  ASSERT_TRUE(run.WaitFor([&](const VtermScreen&) {
    return run.Received().find("Enter name of HTML file: [") != std::string::npos;
  })) << run.Received();
  run.Type("\x1b");
  EXPECT_EQ(run.Finish(5s), 3);
  EXPECT_EQ(run.Received().find("\x1b["), std::string::npos) << run.Received();
  EXPECT_NE(run.Received().find("\r" + Repeated("\x1b"
                                                "C",
                                                26)),
            std::string::npos)
      << run.Received();
  EXPECT_TRUE(run.SettingsUnchanged());
}

// A Latin-1 locale made for the test: the field's fill is the no-break space, not the byte
// 255 of code page 437 (y with diaeresis in Latin-1), and a typed o with diaeresis is taken.
TEST_F(TerminalKindsTest, ALatin1TerminalGetsItsOwnCodeset) {
  const std::string locales = std::filesystem::current_path() / "locales";
  std::filesystem::create_directory(locales);
  const std::string make =
      "localedef -i en_US -f ISO-8859-1 " + locales + "/en_US.ISO-8859-1 >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make a Latin-1 locale";
  WriteFile("\xf6.htm", "<html><p>one</p>");
  testing::PtyOptions options;
  options.environment = {"LOCPATH=" + locales, "LC_ALL=en_US.ISO-8859-1"};
  options.latin1 = true;
  PtyRun run({}, 1, options);
  const std::string prompt = "Enter name of HTML file: [";
  ASSERT_TRUE(run.WaitForText(3, prompt));
  EXPECT_TRUE(run.WaitForRow(3, prompt + Repeated(kNoBreakSpace, 52) + "]", {3, 27}));
  run.Type("ö");
  EXPECT_TRUE(run.WaitForRow(3, prompt + "ö" + Repeated(kNoBreakSpace, 51) + "]", {3, 28}));
  run.Type("\r");
  EXPECT_TRUE(run.WaitForText(3, "Enter name of text file to be created: [ö.TXT"));
  run.Type("\x1b");
  EXPECT_EQ(run.Finish(5s), 3);
  EXPECT_TRUE(run.SettingsUnchanged());
}

// A terminal narrower than the 80 columns the screen is drawn for: the user is told, and a run
// that asks nothing goes on as usual.
TEST_F(TerminalKindsTest, ANarrowTerminalIsToldTheWidthNeeded) {
  WriteFile("page.htm", "<html><p>one</p>");
  testing::PtyOptions options;
  options.columns = 60;
  PtyRun run({"page.htm", "out.txt", "70", "/c"}, 1, options);
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.Screen().Text(1), "Velmorin needs a terminal 80 columns wide; this one has 60.");
  EXPECT_TRUE(Shows("Finished!")(run.Screen()));
  EXPECT_EQ(ReadFile("OUT.TXT"), "one\r\n");
}

}  // namespace
}  // namespace velmorin
