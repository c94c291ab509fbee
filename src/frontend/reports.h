#pragma once

#include <string_view>

#include "console/console.h"
#include "frontend/failure_region.h"

namespace velmorin::frontend {

// The reports: what the program says of itself (its identity and the title banner) and how a
// run ends other than by converting (help, invalid switch, stop by the user, failure).

// The values the build configures: the maker's contact addresses and the program's version.
std::string_view ContactEmail();
std::string_view HomepageAddress();
std::string_view ProgramVersion();

// The title line naming the program and its version, then an empty line; printed wherever the
// cursor stands, the screen is not cleared.
void PrintBanner(console::Console& console);

// The endings of the run other than the normal one. Each writes its message and throws
// ProgramEnd; files close as the run unwinds.

// The usage text, below the banner; ExitStatus::kSuccess.
[[noreturn]] void ShowHelpScreen(console::Console& console);

// "Invalid command switch - " and the switch in upper case, one beep; kInvalidSwitch.
[[noreturn]] void ReportInvalidSwitch(console::Console& console, std::string_view lower_switch);

// Esc in a question; the caller has cleared the row. kStoppedByUser.
[[noreturn]] void StopByUser(console::Console& console);

// The message of the region the failed operation stands in, with its beeps; kFailure.
[[noreturn]] void ReportFailure(console::Console& console, FailureRegion region);

}  // namespace velmorin::frontend
