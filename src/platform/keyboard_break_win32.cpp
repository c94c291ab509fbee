#include <windows.h>

#include <atomic>
#include <csignal>

#include "platform/keyboard_break.h"

namespace velmorin::platform {
namespace {

// The termination request of a console that is closed, or of a session that ends: the run
// ends as after a hang-up on POSIX (status 128 + 1), which is what it is.
constexpr int kConsoleGone = 1;

std::atomic<bool> break_requested = false;
std::atomic<int> termination_signal = 0;

// Called on a thread of its own. Ctrl+C and Ctrl+Break are answered at once. For the other
// events Windows ends the process as soon as the handler returns, so it does not return: the
// run unwinds meanwhile (the files closed, the lines written so far kept) and the end of the
// process ends this thread too.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      break_requested = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      termination_signal = kConsoleGone;
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

// The C runtime's signals, which raise() gives within the process: SIGINT and SIGBREAK as
// the break, SIGTERM as a termination request. The runtime sets a signal back to its default
// before the handler runs, so the handler takes it again.
extern "C" void OnSignal(int signal) {
  std::signal(signal, &OnSignal);
  if (signal == SIGTERM) {
    termination_signal = SIGTERM;
  } else {
    break_requested = true;
  }
}

}  // namespace

void InstallStopSignals() {
  SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
  for (const int signal : {SIGINT, SIGBREAK, SIGTERM}) std::signal(signal, &OnSignal);
}

bool BreakRequested() {
  return break_requested;
}

void RequestBreak() {
  break_requested = true;
}

void ClearBreak() {
  break_requested = false;
  termination_signal = 0;
}

bool TerminationRequested() {
  return termination_signal != 0;
}

bool StopRequested() {
  return break_requested || termination_signal != 0;
}

int TerminationSignal() {
  return termination_signal;
}

}  // namespace velmorin::platform
