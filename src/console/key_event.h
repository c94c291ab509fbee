#pragma once

#include <cstdint>
#include <string>

namespace velmorin::console {

// A key event as a Windows console reports it (KEY_EVENT_RECORD), in the program's own types.
struct KeyEvent {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  char16_t character = 0;  // the UTF-16 unit typed, 0 for a key that types none
};

// The PC key that `event` stands for, as Console::PollKey returns it: a key that types a
// character gives that character in code page 437, or nothing when code page 437 lacks it;
// Esc, Enter, Backspace and Tab give 27, 13, 8 and 9 even when the event carries no character;
// any other key gives 0 and the event's own scan code (arrows, Home, End, Delete, the function
// keys), as the PC's keyboard does. Releases, the shift and lock keys alone, and events
// without a scan code give nothing. The caller counts the key `repeat_count` times.
std::string PcKey(const KeyEvent& event);

}  // namespace velmorin::console
