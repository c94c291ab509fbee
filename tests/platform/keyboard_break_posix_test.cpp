#include <gtest/gtest.h>

#include <csignal>

#include "platform/keyboard_break.h"

namespace velmorin::platform {
namespace {

TEST(KeyboardBreakTest, SignalsOnlyRecordTheRequest) {
  struct Case {
    const char* name;
    int signal;
    bool is_break;
    int termination_signal;
  };
  const Case cases[] = {
      {"Ctrl+C", SIGINT, true, 0},
      {"terminate", SIGTERM, false, SIGTERM},
      {"hang-up", SIGHUP, false, SIGHUP},
  };
  InstallStopSignals();
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ClearBreak();
    ASSERT_EQ(std::raise(row.signal), 0);  // the process survives it
    EXPECT_EQ(BreakRequested(), row.is_break);
    EXPECT_EQ(TerminationRequested(), row.termination_signal != 0);
    EXPECT_EQ(TerminationSignal(), row.termination_signal);
    EXPECT_TRUE(StopRequested());
  }
  ClearBreak();
  EXPECT_FALSE(BreakRequested());
  EXPECT_FALSE(TerminationRequested());
  EXPECT_FALSE(StopRequested());
}

TEST(KeyboardBreakTest, InterruptedCallsAreNotRestarted) {
  InstallStopSignals();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    struct sigaction action {};
    ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
    EXPECT_EQ(action.sa_flags & SA_RESTART, 0) << "a blocking poll would never see the flag";
  }
}

TEST(KeyboardBreakTest, RequestBreakActsLikeCtrlC) {
  ClearBreak();
  RequestBreak();
  EXPECT_TRUE(BreakRequested());
  EXPECT_FALSE(TerminationRequested());
  ClearBreak();
}

}  // namespace
}  // namespace velmorin::platform
