#include "console/key_event.h"

#include <algorithm>
#include <array>
#include <optional>

#include "text/cp437.h"

namespace velmorin::console {
namespace {

// Virtual-key codes of the keys that only change others (Shift, Ctrl, Alt, the lock keys, the
// Windows and menu keys) and of the wide-character packet that carries no key at all.
constexpr std::array<std::uint16_t, 15> kModifierKeys = {
    0x10, 0x11, 0x12,                     // Shift, Ctrl, Alt
    0x14, 0x90, 0x91,                     // Caps Lock, Num Lock, Scroll Lock
    0x5B, 0x5C, 0x5D,                     // left and right Windows key, menu key
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};  // left and right Shift, Ctrl, Alt
constexpr std::uint16_t kPacket = 0xE7;

// Keys that are characters on the PC: a console may report them without one (Wine's gives a
// lone Esc from the terminal no character).
struct CharacterKey {
  std::uint16_t virtual_key;
  char character;
};
constexpr std::array<CharacterKey, 4> kCharacterKeys = {
    {{0x1B, '\x1b'}, {0x0D, '\r'}, {0x08, '\b'}, {0x09, '\t'}}};

bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

std::string PcKey(const KeyEvent& event) {
  if (!event.key_down) return {};
  if (event.character != 0) {
    if (IsSurrogate(event.character)) return {};
    const std::optional<unsigned char> b = text::UnicodeToCp437(event.character);
    return b ? std::string(1, static_cast<char>(*b)) : std::string();
  }
  for (const CharacterKey& key : kCharacterKeys) {
    if (event.virtual_key == key.virtual_key) return std::string(1, key.character);
  }
  const bool modifier = std::find(kModifierKeys.begin(), kModifierKeys.end(), event.virtual_key) !=
                        kModifierKeys.end();
  if (modifier || event.virtual_key == kPacket) return {};
  // Scan codes beyond one byte do not exist on the PC; 0 is no key at all.
  if (event.scan_code == 0 || event.scan_code > 0xFF) return {};
  return std::string{'\0', static_cast<char>(event.scan_code)};
}

}  // namespace velmorin::console
