#pragma once

#include <string_view>

#include "console/console.h"
#include "frontend/run_settings.h"

namespace velmorin::frontend {

// The set-up questions. Each uses the current row from column 1, blanks it when answered, and
// on Esc blanks it and calls StopByUser. Each polls through PollKeyOrBreak, so a keyboard break
// throws BreakRequest. They touch only the screen and the settings; files and failure regions
// outside the entry field are the caller's.

// While the HTML file name is empty: asks for it in a 52-column field and stores it trimmed of
// spaces. A name that is already set is kept and nothing is asked.
void AskHtmlFileName(console::Console& console, RunSettings& settings);

// While the text file name is empty: asks for it, proposing `default_name`, and stores it
// trimmed of spaces, exactly as typed otherwise.
void AskTextFileName(console::Console& console, RunSettings& settings,
                     std::string_view default_name);

// Whether an existing text file with content may be overwritten: true for Y, false for N
// (either case).
bool AskOverwrite(console::Console& console);

// When the maximal characters per line are below 30 or not a number: lets the user choose 30
// to 250 with the arrow keys, starting at 70, and stores it. Settings failure region.
void AskLineWidth(console::Console& console, RunSettings& settings);

// When the centring is undecided: asks Y/N and stores enabled or disabled. Settings failure
// region.
void AskCentring(console::Console& console, RunSettings& settings);

}  // namespace velmorin::frontend
