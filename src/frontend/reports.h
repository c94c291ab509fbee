#pragma once

#include <string_view>

#include "console/console.h"
#include "frontend/failure_region.h"

namespace velmorin::frontend {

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
