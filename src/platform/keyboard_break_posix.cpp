#include <atomic>
#include <csignal>

#include "platform/keyboard_break.h"

namespace velmorin::platform {
namespace {

// Read by the workers of the conversion as well as the main thread, so atomics; lock-free ones,
// as only those may be touched from a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
std::atomic<bool> break_requested{false};
std::atomic<int> termination_signal{0};

extern "C" void OnKeyboardBreak(int /*signal*/) {
  break_requested.store(true, std::memory_order_relaxed);
}

extern "C" void OnTermination(int signal) {
  termination_signal.store(signal, std::memory_order_relaxed);
}

void Catch(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocking calls must return so the flag is seen
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallStopSignals() {
  Catch(SIGINT, &OnKeyboardBreak);
  Catch(SIGTERM, &OnTermination);
  Catch(SIGHUP, &OnTermination);
}

bool BreakRequested() {
  return break_requested.load(std::memory_order_relaxed);
}

void RequestBreak() {
  break_requested.store(true, std::memory_order_relaxed);
}

void ClearBreak() {
  break_requested.store(false, std::memory_order_relaxed);
  termination_signal.store(0, std::memory_order_relaxed);
}

bool TerminationRequested() {
  return termination_signal.load(std::memory_order_relaxed) != 0;
}

bool StopRequested() {
  return BreakRequested() || TerminationRequested();
}

int TerminationSignal() {
  return termination_signal.load(std::memory_order_relaxed);
}

}  // namespace velmorin::platform
