#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

#include "console/terminal_mode.h"

namespace velmorin::console {

// Holds the terminal open on `terminal_fd` in raw input mode for its lifetime: non-canonical
// input without echo (ICANON, ECHO and IEXTEN off), no flow control (IXON) and no CR/LF
// translation of input, reads that never wait (VMIN 0, VTIME 0; the key source polls first).
// ISIG stays on, so Ctrl+C is still the keyboard break; output processing is left as
// it was. The settings found are restored exactly, after the output has gone out; keys typed
// but not read (during a conversion, say) stay for the shell:
// - by the destructor: the normal end and every early end, Ctrl+C, SIGTERM and SIGHUP too,
//   whose handlers only set a flag so that the run unwinds;
// - on any other signal that ends the process by default (a crash such as SIGSEGV or SIGABRT,
//   Ctrl+\, SIGALRM, SIGUSR1, ...): the handler restores them, writes `leaving_row` to
//   `screen_fd` (the row blanked, the cursor at column 1 and visible, as at any other end) and
//   lets the signal take its former course; a reply to a cursor position question that is due
//   (CursorReportDue) is awaited and dropped first, so that the shell does not get it;
// - on Ctrl+Z (SIGTSTP): restored before the program stops; raw mode is set again on SIGCONT.
// Descriptors are borrowed. Nothing happens when `terminal_fd` is no terminal, nor while
// another guard is active (the handlers serve one terminal).
class RawModeGuard final : public TerminalMode {
 public:
  // `screen_fd` for a keyboard whose screen is no terminal: nothing is sent to a screen.
  static constexpr int kNoScreen = -1;

  // Longer bytes for `leaving_row` are cut.
  static constexpr std::size_t kMaxLeavingRow = 256;

  RawModeGuard(int terminal_fd, int screen_fd, std::string_view leaving_row = {});
  ~RawModeGuard() override;
  RawModeGuard(const RawModeGuard&) = delete;
  RawModeGuard& operator=(const RawModeGuard&) = delete;

  // False when the terminal was left alone.
  bool Active() const { return active_; }
  bool TakeResumed() override;
  void DropLateCursorReport(std::chrono::steady_clock::time_point until) override;
  // Also read by the handler of a signal that ends the program: it waits for the reply (in raw
  // mode, before restoring the terminal) as the destructor's caller does.
  void CursorReportDue(std::optional<std::chrono::steady_clock::time_point> until) override;

 private:
  bool active_ = false;
};

}  // namespace velmorin::console
