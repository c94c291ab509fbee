#pragma once

#include <string>

#include "console/console.h"

namespace velmorin::frontend {

// One poll of the keyboard for a question or the entry field. Throws BreakRequest when a
// keyboard break or a termination request is pending, so Ctrl+C, SIGTERM and SIGHUP end the run
// at whatever question is open; otherwise returns what console.PollKey() returns.
std::string PollKeyOrBreak(console::Console& console);

}  // namespace velmorin::frontend
