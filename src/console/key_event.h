#pragma once

#include <cstdint>
#include <string>

namespace velmorin::console {

// The keys held with a key event (dwControlKeyState), as the console gives them.
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t kShiftPressed = 0x0010;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;  // a key of the grey block, not the keypad
inline constexpr std::uint32_t kAltPressed = kRightAltPressed | kLeftAltPressed;
inline constexpr std::uint32_t kCtrlPressed = kRightCtrlPressed | kLeftCtrlPressed;

// A key event as a Windows console reports it (KEY_EVENT_RECORD), in the program's own types.
struct KeyEvent {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  char16_t character = 0;  // the UTF-16 unit typed, 0 for a key that types none
  std::uint32_t control_keys = 0;
};

// The PC key that `event` stands for, as Console::PollKey returns it: a key that types a
// character gives that character in code page 437, or nothing when code page 437 lacks it;
// Esc, Enter, Backspace and Tab give 27, 13, 8 and 9 even when the event carries no character;
// any other key gives 0 and the event's own scan code (arrows, Home, End, Delete, the function
// keys), as the PC's keyboard does. With Alt (but not AltGr, Ctrl and Alt together) a key of
// the main keyboard but Space and Esc is the extended key of its scan code (Alt+A is 0, 0x1E;
// Alt+1 is 0, 0x78),
// and the arrows, Home, End, the page keys, Insert, Delete and the function keys have their
// codes with Ctrl and with Alt (Ctrl+Left is 0, 0x73), as on the PC; the keypad with Alt held
// types a character by its number, given as Alt is released. Other releases, the shift and
// lock keys alone, and events without a scan code give nothing. The caller counts the key
// `repeat_count` times.
std::string PcKey(const KeyEvent& event);

}  // namespace velmorin::console
