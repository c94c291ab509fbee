// The stop signals of Windows' C runtime: Ctrl+Break is a keyboard break too, and there is no
// hang-up.

#include <csignal>
#include <vector>

#include "keyboard_break_system.h"

namespace velmorin::platform {

std::vector<StopSignalCase> StopSignalCases() {
  return {
      {"Ctrl+C", SIGINT, true, 0},
      {"Ctrl+Break", SIGBREAK, true, 0},
      {"terminate", SIGTERM, false, SIGTERM},
  };
}

}  // namespace velmorin::platform
