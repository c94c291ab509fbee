#pragma once

#include <memory>

#include "console/console.h"
#include "console/fd_writer.h"

namespace velmorin::console {

// True when the process's standard output is a terminal.
bool StdoutIsTerminal();

// The console for this process: standard output and input, text in the locale's encoding, and
// the speaker that the environment allows. Once `stop_requested` says so, a tune is cut short
// and the output no longer waits for a screen that takes nothing.
std::unique_ptr<Console> MakeConsole(StopQuery stop_requested);

}  // namespace velmorin::console
