#pragma once

#include <memory>

#include "console/console.h"
#include "console/tone_queue.h"

namespace velmorin::console {

// True when the process's standard output is a terminal.
bool StdoutIsTerminal();

// The console for this process: standard output and input, text in the locale's encoding, and
// the speaker that the environment allows. `stop_requested` cuts a tune short.
std::unique_ptr<Console> MakeConsole(ToneQueue::StopCheck stop_requested = {});

}  // namespace velmorin::console
