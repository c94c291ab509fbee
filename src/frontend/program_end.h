#pragma once

namespace velmorin::frontend {

// How the process ends. Scripts tell the endings apart by it.
enum class ExitStatus {
  kSuccess = 0,        // converted, or help shown
  kFailure = 1,        // after a failure report
  kInvalidSwitch = 2,  // after "Invalid command switch - "
  kStoppedByUser = 3,  // after "Program stopped by user!"
  kBreak = 130,        // after "*Break*"
};

// Thrown by every path that ends the program (help screen, invalid switch, user stop, failure
// report, keyboard break) once its message is out; the process entry turns it into the exit
// status, so that destructors run and tests can drive a whole run in-process.
struct ProgramEnd {
  ExitStatus status;
};

// Thrown where a keyboard break is noticed; the run sequence prints "*Break*", closes the files
// and ends with ExitStatus::kBreak.
struct BreakRequest {};

}  // namespace velmorin::frontend
