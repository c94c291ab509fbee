#pragma once

namespace velmorin::platform {

// The stop requests: Ctrl+C (the keyboard break), SIGTERM and SIGHUP. The handlers only record
// the request; the run sequence looks at it before every step and during the conversion. They
// do not restart interrupted calls, so a blocking read, write or poll returns with EINTR and
// the run gets to look. On Windows the console's Ctrl+C and Ctrl+Break are the break, and a
// closed console, a logoff or a shutdown the termination request (as a hang-up, 1).
void InstallStopSignals();
bool BreakRequested();
// For tests, and for anything else that must stop the run as Ctrl+C does.
void RequestBreak();
// Forgets both the break and a termination request.
void ClearBreak();

// SIGTERM or SIGHUP arrived: the run stops as for a break, but ends with status 128 + signal.
bool TerminationRequested();
// A break or a termination request: either way the run must stop. What every wait and step
// looks at, so that none of them heeds Ctrl+C alone. Safe to call from any thread.
bool StopRequested();
// The signal number of the termination request, or 0 when there is none.
int TerminationSignal();

}  // namespace velmorin::platform
