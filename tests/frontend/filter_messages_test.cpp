/*
 * Drives FilterMessages and PageProgress with a written-to string and a clock that moves only when
 * a test moves it, so timing is exact. Progress is redrawn on one line by a carriage return, and
 * that line has to be blanked before a failure is printed or the messages end. PageProgress turns
 * byte counts into such progress texts.
 */
#include "frontend/filter_messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace velmorin::frontend {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The callbacks hold a pointer to this Screen, so it must outlive the messages made from it and
// must not be moved.
struct Screen {
  std::string written;
  Clock::time_point now{};
  FilterMessages Make(bool show_progress) {
    return {show_progress, [this](std::string_view text) { written += text; },
            [this] { return now; }};
  }
};

TEST(FilterMessagesTest, ProgressOnlyAfterASecondAndClearedAtTheEnd) {
  Screen screen;
  {
    FilterMessages messages = screen.Make(true);
    messages.Progress("a.htm: 10%");
    EXPECT_EQ(screen.written, "");
    screen.now += 1001ms;
    messages.Progress("a.htm: 50%");
    screen.now += 10ms;
    messages.Progress("a.htm: 51%");  // too soon after the last
    screen.now += 200ms;
    messages.Progress("a.htm: 9%");
    // "velmorin: a.htm: 9%" has 19 characters and the line before it 20, so one space is added to
    // wipe out the old last character.
    EXPECT_EQ(screen.written, "\rvelmorin: a.htm: 50%\rvelmorin: a.htm: 9% ");
    screen.written.clear();
  }
  // Leaving the block destroys the messages, which blanks the 19 characters last shown.
  EXPECT_EQ(screen.written, "\r" + std::string(19, ' ') + "\r");
}

TEST(FilterMessagesTest, ALongNameKeepsItsEndWithinALine) {
  Screen screen;
  FilterMessages messages = screen.Make(true);
  screen.now += 2s;
  // 66 bytes fit after "velmorin: ...": the cut falls on the second byte of the "é".
  messages.Progress(std::string(10, 'a') + "\xC3\xA9" + std::string(56, 'b') + ".htm: 42%");
  // The 66th byte from the end is \xA9, the second half of a character, so it is dropped too: 65
  // bytes remain and the line has 78 columns.
  EXPECT_EQ(screen.written, "\rvelmorin: ..." + std::string(56, 'b') + ".htm: 42%");
  messages.ClearProgress();
  screen.now += 1s;
  screen.written.clear();
  messages.Progress(std::string(100, 'c') + ": 1%");
  EXPECT_EQ(screen.written.size(), 80u);  // "\r" and 79 columns
}

TEST(FilterMessagesTest, AFailureClearsTheProgressLineFirst) {
  Screen screen;
  FilterMessages messages = screen.Make(true);
  screen.now += 2s;
  messages.Progress("3 of 9 pages");
  messages.Failure("b.htm", "cannot open: No such file or directory");
  EXPECT_EQ(screen.written, "\rvelmorin: 3 of 9 pages\r" + std::string(22, ' ') +
                                "\rvelmorin: b.htm: cannot open: No such file or directory\n");
}

TEST(FilterMessagesTest, WithoutProgressOnlyFailures) {
  Screen screen;
  {
    FilterMessages messages = screen.Make(false);
    screen.now += 5s;
    messages.Progress("a.htm: 50%");
    messages.Failure("a.htm", "cannot read: Input/output error");
  }
  EXPECT_EQ(screen.written, "velmorin: a.htm: cannot read: Input/output error\n");
}

TEST(FilterMessagesTest, APageTellsItsPercentageAndAPipeItsBytes) {
  Screen screen;
  FilterMessages messages = screen.Make(true);
  screen.now += 2s;
  PageProgress page(messages, "a.htm", 1000);
  // The argument is the bytes still to read: 750 of 1000 left means 25% done. The result is 10
  // bytes lower, one percent of the page.
  EXPECT_EQ(page.OnProgress(750), 740u);
  EXPECT_EQ(screen.written, "\rvelmorin: a.htm: 25%");
  screen.written.clear();
  screen.now += 1s;
  PageProgress pipe(messages, "-", 0);
  // A size of 0 means unknown, so bytes count down from kUnknownSize and the step is 1 MiB.
  EXPECT_EQ(pipe.OnProgress(kUnknownSize - (3u << 20)), kUnknownSize - (4u << 20));
  EXPECT_EQ(screen.written, "\rvelmorin: -: 3 MiB read");
}

}  // namespace
}  // namespace velmorin::frontend
