// SIGTERM and SIGHUP ending the built program, at a question and during a long conversion,
// with standard output a pipe and in a terminal: the program ends by itself with 128 + signal,
// says nothing of a break, leaves the terminal as it found it, and keeps in the text file every
// line it wrote before the signal.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "child_process.h"
#include "pty_run.h"
#include "temp_directory.h"

namespace velmorin {
namespace {

using testing::ChildProcess;
using testing::PtyRun;
using testing::ReadFile;
using testing::VtermScreen;
using testing::WriteFile;
using namespace std::chrono_literals;

struct TerminationSignal {
  const char* name;
  int number;
};
constexpr TerminationSignal kSignals[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

constexpr int kProgressRow = 7;

// Real text in paragraphs, a few hundred KB: its text stays well inside the writer's 1 MiB buffer,
// so none of it reaches the file unless the buffer is written at the end. The closing <p>
// completes the last line, so the conversion of this part alone is all of it.
std::string ParagraphText() {
  std::string page = "<html><head><title>Signals</title></head><body>";
  for (int paragraph = 0; paragraph < 3000; ++paragraph) {
    page += "<p>Paragraph " + std::to_string(paragraph) +
            " of the first part, long enough to be wrapped over two lines of seventy"
            " characters, with &ouml; and a line break<br>in it.\n";
  }
  return page + "<p>";
}

bool ScreenShows(const VtermScreen& screen, const std::string& text) {
  for (int row = 1; row <= PtyRun::kRows; ++row) {
    if (screen.Text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

class TerminationSignalTest : public ::testing::Test {
 protected:
  // The paragraphs converted to completion on their own, and big.htm: the same paragraphs
  // followed by a sparse tail of 64 GiB, zero bytes that the conversion drops one by one, so the
  // run lasts many seconds and writes nothing more.
  void WriteLongPage() {
    const std::string text = ParagraphText();
    WriteFile("part.htm", text);
    ChildProcess whole(VELMORIN_BINARY, {"part.htm", "part.txt", "70", "/c"});
    ASSERT_EQ(whole.Finish().status, 0);
    expected_text_ = ReadFile("PART.TXT");
    ASSERT_GT(expected_text_.size(), 300'000u);
    text_size_ = text.size();
    WriteFile("big.htm", text);
    std::filesystem::resize_file("big.htm", std::uintmax_t{64} << 30);
  }

  // The text file holds exactly the conversion of the paragraphs; compared by length first, as
  // a lost buffer shows there, without printing hundreds of KB.
  void ExpectTheParagraphsKept() {
    const std::string text = ReadFile("OUT.TXT");
    ASSERT_EQ(text.size(), expected_text_.size());
    EXPECT_TRUE(text == expected_text_) << "same length, other text";
  }

  testing::TempWorkingDirectory directory_;
  std::string expected_text_;
  std::size_t text_size_ = 0;
};

TEST_F(TerminationSignalTest, AtAQuestionThroughAPipe) {
  for (const TerminationSignal& signal : kSignals) {
    SCOPED_TRACE(signal.name);
    ChildProcess child(VELMORIN_BINARY, {}, "", /*keep_input_open=*/true);
    // The banner means the handlers are in place; the question follows at once.
    ASSERT_TRUE(child.WaitForOutput("converter\n", 10s));
    std::this_thread::sleep_for(300ms);
    child.Signal(signal.number);
    const ChildProcess::Result result = child.Finish(10s);
    EXPECT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.status, 128 + signal.number) << result.output;
    EXPECT_EQ(result.output.find("*Break*"), std::string::npos) << result.output;
  }
}

TEST_F(TerminationSignalTest, DuringAConversionThroughAPipe) {
  ASSERT_NO_FATAL_FAILURE(WriteLongPage());
  for (const TerminationSignal& signal : kSignals) {
    SCOPED_TRACE(signal.name);
    std::filesystem::remove("OUT.TXT");
    ChildProcess child(VELMORIN_BINARY, {"big.htm", "out.txt", "70", "/c"});
    // A pipe shows no progress: what the program has read tells that the paragraphs are behind
    // it, with many buffers of the tail to spare.
    const std::uint64_t past_the_paragraphs = text_size_ + (std::uint64_t{16} << 20);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (child.BytesRead() < past_the_paragraphs && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_GE(child.BytesRead(), past_the_paragraphs) << "the conversion did not get going";
    child.Signal(signal.number);
    const ChildProcess::Result result = child.Finish(20s);
    EXPECT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.status, 128 + signal.number) << result.output;
    EXPECT_EQ(result.output.find("*Break*"), std::string::npos) << result.output;
    ExpectTheParagraphsKept();
  }
}

TEST_F(TerminationSignalTest, AtAQuestionInATerminal) {
  for (const TerminationSignal& signal : kSignals) {
    SCOPED_TRACE(signal.name);
    PtyRun run({});
    ASSERT_TRUE(run.WaitForText(3, "Enter name of HTML file: ["));
    run.Type("abc");
    ASSERT_TRUE(run.WaitForText(3, "[abc"));
    run.Signal(signal.number);
    EXPECT_EQ(run.Finish(), 128 + signal.number);
    EXPECT_TRUE(run.Exited());
    EXPECT_FALSE(ScreenShows(run.Screen(), "*Break*"));
    EXPECT_TRUE(run.SettingsUnchanged());
    // The shell's prompt goes to a fresh row, not into the question.
    EXPECT_EQ(run.Screen().Text(3), "");
    EXPECT_EQ(run.Screen().Cursor(), (PtyRun::Position{3, 1}));
  }
}

TEST_F(TerminationSignalTest, DuringAConversionInATerminal) {
  ASSERT_NO_FATAL_FAILURE(WriteLongPage());
  for (const TerminationSignal& signal : kSignals) {
    SCOPED_TRACE(signal.name);
    std::filesystem::remove("OUT.TXT");
    PtyRun run({"big.htm", "out.txt", "70", "/c"});
    // 1% of the page is some 690 MB: the paragraphs are long converted.
    ASSERT_TRUE(run.WaitFor(
        [](const VtermScreen& screen) {
          const std::string progress = screen.Text(kProgressRow);
          return progress.ends_with("% completed.") && std::atoi(progress.c_str()) >= 1;
        },
        60s));
    run.Signal(signal.number);
    EXPECT_EQ(run.Finish(20s), 128 + signal.number);
    EXPECT_TRUE(run.Exited());
    EXPECT_FALSE(ScreenShows(run.Screen(), "*Break*"));
    EXPECT_TRUE(run.SettingsUnchanged());
    ExpectTheParagraphsKept();
  }
}

}  // namespace
}  // namespace velmorin
