#pragma once

namespace velmorin::frontend {

// How the process ends. Scripts tell the endings apart by it; the process entry converts it to
// the exit status, and nothing else does.
enum class ExitStatus {
  kSuccess = 0,        // converted, or help shown
  kFailure = 1,        // after a failure report
  kInvalidSwitch = 2,  // after "Invalid command switch - "
  kStoppedByUser = 3,  // after "Program stopped by user!"
  kHangUp = 129,       // SIGHUP (128 + the signal), nothing shown
  kBreak = 130,        // after "*Break*" (Ctrl+C)
  kBrokenPipe = 141,   // the filter's output read no more (128 + SIGPIPE), nothing shown
  kTerminated = 143,   // SIGTERM (128 + the signal), nothing shown
};

// Thrown by the endings that show a message of their own (help screen, invalid switch, user
// stop, failure report) once it is out; the run sequence turns it into the exit status, so
// that destructors run and tests can drive a whole run in-process.
struct ProgramEnd {
  ExitStatus status;
};

// Thrown where a stop request (Ctrl+C, SIGTERM, SIGHUP) is noticed; the run sequence closes the
// files, prints "*Break*" for Ctrl+C, and ends with the request's status.
struct BreakRequest {};

}  // namespace velmorin::frontend
