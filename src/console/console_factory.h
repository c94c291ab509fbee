#pragma once

#include <memory>

#include "console/console.h"

namespace velmorin::console {

// True when the process's standard output is a terminal.
bool StdoutIsTerminal();

// The console for this process: standard output and input, text in the locale's encoding.
std::unique_ptr<Console> MakeConsole();

}  // namespace velmorin::console
