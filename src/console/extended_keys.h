#pragma once

#include <optional>
#include <string>

namespace velmorin::console {

// The keys of the PC keyboard that have no character, and the modifier held with one.
enum class NamedKey {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// One modifier wins when several are held: Alt, then Ctrl, then Shift.
enum class KeyModifier { kNone, kShift, kCtrl, kAlt };

// The key as the PC reports it: 0 and its scan code (Ctrl+Left is 0,115, Alt+F1 0,104).
// Shift with a cursor or editing key gives the plain key's code, as on the PC.
std::string ExtendedKey(NamedKey key, KeyModifier modifier);

// Alt with a character key: 0 and the scan code of the key that types `typed` (a letter in
// either case, a digit, - = [ ] ; ' ` \ , . /, Backspace, Tab, Enter). Empty for a character
// the PC gives no Alt code.
std::optional<std::string> AltKey(char typed);

}  // namespace velmorin::console
