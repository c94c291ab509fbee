#pragma once

#include <string_view>

#include "console/console.h"
#include "frontend/run_settings.h"

namespace velmorin::frontend {

// Takes every parameter of the normalised command tail in order into `settings`: the centre
// switches (/NC, /NOCENTER, /C, /CENTER in any case; the last one wins), then the first three
// other parameters into the open slots HTML file name, text file name and characters per line
// (a value that reads as 0 leaves that slot open). Slots already filled stay as they are.
// A help request ("/?", "/H", "?") shows the help screen and an unknown switch is reported;
// both end the run by throwing ProgramEnd, and later parameters are not looked at.
void ReadParameters(std::string_view normalised_tail, RunSettings& settings,
                    console::Console& console);

}  // namespace velmorin::frontend
