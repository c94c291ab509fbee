#include <gtest/gtest.h>

#include <csignal>

#include "platform/keyboard_break.h"

namespace velmorin::platform {
namespace {

// The C runtime's signals within the process, each several times: the runtime sets a signal
// back to its default (ending the process) before it calls the handler.
TEST(KeyboardBreakWin32Test, RuntimeSignalsOnlyRecordTheRequest) {
  struct Case {
    const char* name;
    int signal;
    bool is_break;
    int termination_signal;
  };
  const Case cases[] = {
      {"Ctrl+C", SIGINT, true, 0},
      {"Ctrl+Break", SIGBREAK, true, 0},
      {"terminate", SIGTERM, false, SIGTERM},
  };
  InstallStopSignals();
  for (int round = 0; round < 2; ++round) {
    for (const Case& row : cases) {
      SCOPED_TRACE(row.name);
      ClearBreak();
      ASSERT_EQ(std::raise(row.signal), 0);
      EXPECT_EQ(BreakRequested(), row.is_break);
      EXPECT_EQ(TerminationSignal(), row.termination_signal);
      EXPECT_TRUE(StopRequested());
    }
  }
  ClearBreak();
  EXPECT_FALSE(StopRequested());
}

}  // namespace
}  // namespace velmorin::platform
