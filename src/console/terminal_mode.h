#pragma once

#include <chrono>
#include <memory>
#include <optional>

namespace velmorin::console {

// The terminal's input mode, held by the terminal console for its lifetime.
class TerminalMode {
 public:
  virtual ~TerminalMode() = default;
  // True once after the program was stopped and continued (Ctrl+Z, then fg): others may have
  // written to the screen meanwhile.
  virtual bool TakeResumed() = 0;
  // Before the modes are restored: the reply to a cursor position question that has not come
  // yet is awaited until `until` and read, a byte at a time, so that neither the terminal's
  // echo nor the shell gets it; the keys typed after it stay for the shell.
  virtual void DropLateCursorReport(std::chrono::steady_clock::time_point /*until*/) {}
  // While a reply to a cursor position question is due (until `until`; none: it came), so
  // that a signal that ends the program at once still takes it from the shell.
  virtual void CursorReportDue(std::optional<std::chrono::steady_clock::time_point> /*until*/) {}
};

// Raw mode on the keyboard's terminal for a console whose screen is no terminal (or one that
// cannot move its cursor), so that keys act as they are pressed; null when `input_fd` is no
// terminal. Nothing is ever sent to a screen.
std::unique_ptr<TerminalMode> KeyboardRawMode(int input_fd);

}  // namespace velmorin::console
