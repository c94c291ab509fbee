// The POSIX stop signals, and how their handlers are installed.

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "keyboard_break_system.h"
#include "platform/keyboard_break.h"

namespace velmorin::platform {

// SIGINT is the keyboard break, so TerminationSignal() is expected to tell 0 for it; SIGTERM and
// SIGHUP are termination requests and are expected to tell their own number.
std::vector<StopSignalCase> StopSignalCases() {
  return {
      {"Ctrl+C", SIGINT, true, 0},
      {"terminate", SIGTERM, false, SIGTERM},
      {"hang-up", SIGHUP, false, SIGHUP},
  };
}

namespace {

TEST(KeyboardBreakPosixTest, InterruptedCallsAreNotRestarted) {
  InstallStopSignals();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    struct sigaction action {};
    // A null new action changes nothing and just reads the installed one.
    ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
    EXPECT_EQ(action.sa_flags & SA_RESTART, 0) << "a blocking poll would never see the flag";
  }
}

}  // namespace
}  // namespace velmorin::platform
