#include <csignal>

#include "platform/keyboard_break.h"

namespace velmorin::platform {
namespace {

volatile std::sig_atomic_t break_requested = 0;
volatile std::sig_atomic_t termination_signal = 0;

extern "C" void OnKeyboardBreak(int /*signal*/) {
  break_requested = 1;
}

extern "C" void OnTermination(int signal) {
  termination_signal = signal;
}

void Catch(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocking calls must return so the flag is seen
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallKeyboardBreak() {
  Catch(SIGINT, &OnKeyboardBreak);
  Catch(SIGTERM, &OnTermination);
  Catch(SIGHUP, &OnTermination);
}

bool BreakRequested() {
  return break_requested != 0;
}

void RequestBreak() {
  break_requested = 1;
}

void ClearBreak() {
  break_requested = 0;
  termination_signal = 0;
}

bool TerminationRequested() {
  return termination_signal != 0;
}

bool StopRequested() {
  return break_requested != 0 || termination_signal != 0;
}

int TerminationSignal() {
  return termination_signal;
}

}  // namespace velmorin::platform
