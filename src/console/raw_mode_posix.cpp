#include "console/raw_mode_posix.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/cursor_report.h"

namespace velmorin::console {
namespace {

// Every signal that ends the process by default and that the program does not handle itself
// (Ctrl+C, SIGTERM and SIGHUP end the run in order; SIGPIPE is ignored): the terminal is
// restored before the signal takes its course. Ctrl+\ (SIGQUIT) is one of them, as the raw
// mode keeps the terminal's signal keys; so are the real-time signals, SIGRTMIN to SIGRTMAX.
constexpr std::array<int, 18> kFatalSignals = {
    SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,   SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU,
    SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR, SIGSTKFLT};

template <typename Action>
void ForEachFatalSignal(Action action) {
  for (const int signal : kFatalSignals) action(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) action(signal);
}
// What the handlers need; set before they are installed and left alone while they are.
volatile sig_atomic_t active_fd = -1;
int screen = -1;
std::array<char, RawModeGuard::kMaxLeavingRow> leaving_row{};
std::size_t leaving_row_size = 0;
termios saved{};
termios raw{};
volatile sig_atomic_t resumed = 0;
// A reply to a question of the cursor's place is due until report_deadline (CLOCK_MONOTONIC,
// the steady clock's): written before the flag is set.
volatile sig_atomic_t report_due = 0;
timespec report_deadline{};
// By signal number.
std::array<struct sigaction, NSIG> previous_fatal{};
struct sigaction previous_stop {};
struct sigaction previous_continue {};

// Only async-signal-safe calls from here to the handlers' end.
void SetModes(const termios& modes, int when) {
  const int saved_errno = errno;
  while (tcsetattr(active_fd, when, &modes) != 0 && errno == EINTR) {
  }
  errno = saved_errno;
}

// ESC [ row ; column R at the end of the `size` bytes of `tail`.
bool EndsInCursorReport(const char* tail, std::size_t size) {
  std::size_t i = 0;
  if (size < 6 || tail[i++] != '\x1b' || tail[i++] != '[') return false;
  const auto digits = [&] {
    const std::size_t first = i;
    while (i < size && tail[i] >= '0' && tail[i] <= '9') ++i;
    return i > first;
  };
  if (!digits() || i >= size || tail[i++] != ';' || !digits()) return false;
  return i + 1 == size && tail[i] == 'R';
}

// In raw mode, the reply read and dropped a byte at a time until it is complete or its time
// is up, as DropLateCursorReport does; what was typed before it is lost, what comes after it
// stays for the shell.
void DropDueCursorReport() {
  if (report_due == 0) return;
  std::array<char, 24> tail{};
  std::size_t size = 0;
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left = (report_deadline.tv_sec - now.tv_sec) * 1000LL +
                           (report_deadline.tv_nsec - now.tv_nsec) / 1000000;
    if (left <= 0) return;
    pollfd entry{active_fd, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (entry.revents & POLLIN) == 0) return;
    char byte = 0;
    if (read(active_fd, &byte, 1) != 1) return;
    if (byte == '\x1b') size = 0;
    if (size < tail.size()) tail[size++] = byte;
    if (byte == 'R' && EndsInCursorReport(tail.data(), size)) return;
  }
}

extern "C" void OnFatal(int signal) {
  const int saved_errno = errno;
  DropDueCursorReport();
  errno = saved_errno;
  SetModes(saved, TCSANOW);
  if (screen >= 0 && write(screen, leaving_row.data(), leaving_row_size) < 0) {
    // Nothing can be done about a screen that takes nothing.
  }
  // The signal is blocked in here: raised again, it is taken the former way once this returns.
  sigaction(signal, &previous_fatal[static_cast<std::size_t>(signal)], nullptr);
  raise(signal);
}

void Install(int signal, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, previous);
}

extern "C" void OnStop(int);

// Stops as the default action does; returns once the program is continued.
void StopHere() {
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  sigset_t only_stop;
  sigemptyset(&only_stop);
  sigaddset(&only_stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only_stop, nullptr);
  raise(SIGTSTP);
  Install(SIGTSTP, &OnStop, nullptr);
}

extern "C" void OnStop(int) {
  SetModes(saved, TCSADRAIN);
  StopHere();
  // Also when the stop was discarded (an orphaned process group) and no SIGCONT comes.
  SetModes(raw, TCSADRAIN);
  resumed = 1;
}

extern "C" void OnContinue(int) {
  SetModes(raw, TCSADRAIN);
  resumed = 1;
}

termios RawModes(const termios& found) {
  termios modes = found;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  // A read takes what is there and never waits (the key source polls first): the signal keys
  // (Ctrl+C, Ctrl+\) flush the input, and one typed between the poll and the read would leave
  // a waiting read with nothing to read, for ever.
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  return modes;
}

void InstallHandlers() {
  ForEachFatalSignal([](int signal) {
    Install(signal, &OnFatal, &previous_fatal[static_cast<std::size_t>(signal)]);
  });
  // A shell without job control has Ctrl+Z ignored: it stays so.
  sigaction(SIGTSTP, nullptr, &previous_stop);
  if (previous_stop.sa_handler != SIG_IGN) Install(SIGTSTP, &OnStop, &previous_stop);
  Install(SIGCONT, &OnContinue, &previous_continue);
}

void RemoveHandlers() {
  ForEachFatalSignal([](int signal) {
    sigaction(signal, &previous_fatal[static_cast<std::size_t>(signal)], nullptr);
  });
  sigaction(SIGTSTP, &previous_stop, nullptr);
  sigaction(SIGCONT, &previous_continue, nullptr);
}

}  // namespace

RawModeGuard::RawModeGuard(int terminal_fd, int screen_fd, std::string_view leaving) {
  if (active_fd >= 0 || tcgetattr(terminal_fd, &saved) != 0) return;
  raw = RawModes(saved);
  screen = screen_fd;
  leaving_row_size = std::min(leaving.size(), leaving_row.size());
  std::copy_n(leaving.begin(), leaving_row_size, leaving_row.begin());
  resumed = 0;
  active_fd = terminal_fd;
  active_ = true;
  InstallHandlers();
  SetModes(raw, TCSADRAIN);
}

RawModeGuard::~RawModeGuard() {
  if (!active_) return;
  RemoveHandlers();
  report_due = 0;
  // Not TCSAFLUSH: keys typed while the program was not reading belong to the shell.
  SetModes(saved, TCSADRAIN);
  active_fd = -1;
}

// A byte at a time, so that nothing typed after the answer is taken.
void RawModeGuard::DropLateCursorReport(std::chrono::steady_clock::time_point until) {
  if (!active_) return;
  std::string arrived;
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) return;
    pollfd entry{active_fd, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (entry.revents & POLLIN) == 0) return;
    char byte = 0;
    if (read(active_fd, &byte, 1) != 1) return;
    arrived += byte;
    if (TakeCursorReport(arrived)) return;
  }
}

void RawModeGuard::CursorReportDue(std::optional<std::chrono::steady_clock::time_point> until) {
  if (!active_) return;
  if (!until) {
    report_due = 0;
    return;
  }
  const auto since = until->time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  report_deadline.tv_sec = static_cast<time_t>(seconds.count());
  report_deadline.tv_nsec = static_cast<long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
  report_due = 1;
}

std::unique_ptr<TerminalMode> KeyboardRawMode(int input_fd) {
  if (isatty(input_fd) != 1) return nullptr;
  return std::make_unique<RawModeGuard>(input_fd, RawModeGuard::kNoScreen);
}

bool RawModeGuard::TakeResumed() {
  if (resumed == 0) return false;
  resumed = 0;
  return true;
}

}  // namespace velmorin::console
