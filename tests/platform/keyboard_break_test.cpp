#include "platform/keyboard_break.h"

#include <gtest/gtest.h>

#include <csignal>

#include "keyboard_break_system.h"

namespace velmorin::platform {
namespace {

// Each signal twice: a C runtime may set a signal back to its default (ending the process)
// before it calls the handler, so the handler must install itself again.
TEST(KeyboardBreakTest, SignalsOnlyRecordTheRequest) {
  InstallStopSignals();
  for (int round = 0; round < 2; ++round) {
    for (const StopSignalCase& row : StopSignalCases()) {
      SCOPED_TRACE(row.name);
      ClearBreak();
      ASSERT_EQ(std::raise(row.signal), 0);  // the process survives it
      EXPECT_EQ(BreakRequested(), row.is_break);
      EXPECT_EQ(TerminationRequested(), row.termination_signal != 0);
      EXPECT_EQ(TerminationSignal(), row.termination_signal);
      EXPECT_TRUE(StopRequested());
    }
  }
  ClearBreak();
  EXPECT_FALSE(BreakRequested());
  EXPECT_FALSE(TerminationRequested());
  EXPECT_FALSE(StopRequested());
}

TEST(KeyboardBreakTest, RequestBreakActsLikeCtrlC) {
  ClearBreak();
  RequestBreak();
  EXPECT_TRUE(BreakRequested());
  EXPECT_FALSE(TerminationRequested());
  EXPECT_TRUE(StopRequested());
  ClearBreak();
}

}  // namespace
}  // namespace velmorin::platform
