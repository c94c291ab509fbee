#pragma once

#include <windows.h>

#include <deque>
#include <string>

#include "console/keyboard.h"

namespace velmorin::console {

// Keys from a Windows console's input (ReadConsoleInputW): each key event becomes its PC key,
// the scan code taken from the event itself. Ctrl+C and Ctrl+Break stay the system's, which
// hands them to the keyboard break's handler. For its lifetime the console takes its keys as
// key events, not as terminal sequences (ENABLE_VIRTUAL_TERMINAL_INPUT off); the mode found is
// restored at the end. The handle is borrowed.
class ConsoleKeyboard final : public Keyboard {
 public:
  explicit ConsoleKeyboard(HANDLE input);
  ~ConsoleKeyboard() override;
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  // Waits up to kKeyWait for a key. Esc on every call once the console's input fails.
  std::string PollKey() override;

 private:
  void ReadEvents();

  HANDLE input_;
  DWORD saved_mode_ = 0;
  bool mode_changed_ = false;
  bool ended_ = false;
  std::deque<std::string> keys_;
};

}  // namespace velmorin::console
