// The built program in a terminal as a session: Ctrl+C through the terminal, a long conversion
// that must not flood the terminal, and the terminal's settings afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pty_run.h"
#include "temp_directory.h"

namespace velmorin {
namespace {

using testing::PtyRun;
using testing::WriteFile;
using Position = PtyRun::Position;

constexpr char kCtrlC = '\x03';

class TerminalSessionTest : public ::testing::Test {
 protected:
  testing::TempWorkingDirectory directory_;
};

TEST_F(TerminalSessionTest, CtrlCAtAQuestionIsTheKeyboardBreak) {
  PtyRun run({});
  ASSERT_TRUE(run.WaitForText(3, "Enter name of HTML file: ["));
  ASSERT_TRUE(run.WaitUntilWaitingForInput());
  run.Type(std::string(1, kCtrlC));
  EXPECT_EQ(run.Finish(), 130);
  EXPECT_TRUE(run.Exited());
  EXPECT_EQ(run.Screen().Text(3), "*Break*");
  EXPECT_EQ(run.Screen().Cursor(), (Position{4, 1}));
  EXPECT_TRUE(run.SettingsUnchanged());
}

TEST_F(TerminalSessionTest, CtrlCDuringALongConversion) {
  // Sparse: a long file that takes no room, of bytes the conversion drops one by one.
  WriteFile("big.htm", "<html>");
  std::filesystem::resize_file("big.htm", std::uintmax_t{64} << 30);
  PtyRun run({"big.htm", "out.txt", "70", "/c"});
  ASSERT_TRUE(run.WaitForText(7, "% completed."));
  run.Type(std::string(1, kCtrlC));
  EXPECT_EQ(run.Finish(), 130);
  EXPECT_TRUE(run.Exited());
  EXPECT_EQ(run.Screen().Text(7), "*Break*");
  EXPECT_EQ(run.Screen().Cursor(), (Position{8, 1}));
  EXPECT_TRUE(run.SettingsUnchanged());
  EXPECT_TRUE(std::filesystem::exists("OUT.TXT"));
}

// A page of 100 MB redraws its percentage a hundred times: each redraw may send only the cells
// that changed.
TEST_F(TerminalSessionTest, AHundredMegabyteConversionSendsTheTerminalLittle) {
  {
    std::ofstream page("big.htm", std::ios::binary);
    const std::string paragraph = "<p>Some text of a paragraph, &ouml; and a line break.<br>\n";
    page << "<html><head><title>Big</title></head><body>";
    for (std::size_t written = 0; written < 100'000'000; written += paragraph.size()) {
      page << paragraph;
    }
  }
  PtyRun run({"big.htm", "out.txt", "70", "/c"});
  EXPECT_EQ(run.Finish(std::chrono::seconds(120)), 0);
  EXPECT_EQ(run.Screen().Text(7), "Finished!");
  EXPECT_EQ(run.Screen().Cursor(), (Position{8, 1}));
  EXPECT_LT(run.BytesReceived(), 20'000u);
  RecordProperty("bytes_sent_to_terminal", std::to_string(run.BytesReceived()));
  EXPECT_TRUE(run.SettingsUnchanged());
}

}  // namespace
}  // namespace velmorin
