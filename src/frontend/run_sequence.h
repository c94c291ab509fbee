#pragma once

#include <string_view>

#include "console/console.h"
#include "frontend/program_end.h"

namespace velmorin::frontend {

// The whole run, from the banner to the tune: settings from the command tail (code page 437,
// as the platform delivers it), the questions for whatever is missing, the files, the summary,
// the conversion and the tail. Every way it ends comes back here as an exit status; nothing
// escapes but what cannot be reported.
ExitStatus RunProgram(std::string_view command_tail, console::Console& console);

}  // namespace velmorin::frontend
