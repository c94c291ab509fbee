#pragma once

#include <vector>

namespace velmorin::platform {

// A signal that asks the run to stop, as the system's C runtime raises it within the process.
struct StopSignalCase {
  const char* name;
  int signal;
  bool is_break;           // the keyboard break rather than a termination request
  int termination_signal;  // what TerminationSignal() then tells, 0 for a break
};

// The system's stop signals; each system's part (keyboard_break_posix_test.cpp,
// keyboard_break_win32_test.cpp) defines them.
std::vector<StopSignalCase> StopSignalCases();

}  // namespace velmorin::platform
