#include "console/key_event.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/extended_keys.h"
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
constexpr std::uint16_t kAltKey = 0x12;
constexpr std::uint16_t kSpaceKey = 0x20;
constexpr std::uint16_t kEscKey = 0x1B;

// Keys that are characters on the PC: a console may report them without one (Wine's gives a
// lone Esc from the terminal no character).
struct CharacterKey {
  std::uint16_t virtual_key;
  char character;
};
constexpr std::array<CharacterKey, 4> kCharacterKeys = {
    {{0x1B, '\x1b'}, {0x0D, '\r'}, {0x08, '\b'}, {0x09, '\t'}}};

// The keys whose codes differ with Shift, Ctrl and Alt, by their virtual-key codes; the codes
// themselves are the PC's table in extended_keys, which the terminal's keys use too.
struct ModifiedKey {
  std::uint16_t virtual_key;
  NamedKey key;
};
constexpr std::array<ModifiedKey, 22> kModifiedKeys = {{
    {0x24, NamedKey::kHome},   {0x26, NamedKey::kUp},       {0x21, NamedKey::kPageUp},
    {0x25, NamedKey::kLeft},   {0x27, NamedKey::kRight},    {0x23, NamedKey::kEnd},
    {0x28, NamedKey::kDown},   {0x22, NamedKey::kPageDown}, {0x2D, NamedKey::kInsert},
    {0x2E, NamedKey::kDelete}, {0x70, NamedKey::kF1},       {0x71, NamedKey::kF2},
    {0x72, NamedKey::kF3},     {0x73, NamedKey::kF4},       {0x74, NamedKey::kF5},
    {0x75, NamedKey::kF6},     {0x76, NamedKey::kF7},       {0x77, NamedKey::kF8},
    {0x78, NamedKey::kF9},     {0x79, NamedKey::kF10},      {0x7A, NamedKey::kF11},
    {0x7B, NamedKey::kF12},
}};

// Scan codes of the keypad's keys (7 8 9 - 4 5 6 + 1 2 3 0 .), which with Alt held type a
// character by its number, given when Alt is released.
constexpr std::uint16_t kFirstKeypadScan = 0x47;
constexpr std::uint16_t kLastKeypadScan = 0x53;
// The row of digits, - and =: with Alt the PC gives codes of their own (Alt+1 is 0x78).
constexpr std::uint16_t kFirstDigitRowScan = 0x02;
constexpr std::uint16_t kLastDigitRowScan = 0x0D;
constexpr std::uint16_t kAltDigitRowOffset = 0x76;
constexpr std::uint16_t kTabScan = 0x0F;
constexpr unsigned char kAltTab = 0xA5;

bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

bool Held(const KeyEvent& event, std::uint32_t keys) {
  return (event.control_keys & keys) != 0;
}

// Alt alone: Ctrl and Alt together are AltGr, which types characters of its own.
bool AltOnly(const KeyEvent& event) {
  return Held(event, kAltPressed) && !Held(event, kCtrlPressed);
}

std::string Extended(unsigned char scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

std::string CharacterOf(char16_t character) {
  if (IsSurrogate(character)) return {};
  const std::optional<unsigned char> b = text::UnicodeToCp437(character);
  return b ? std::string(1, static_cast<char>(*b)) : std::string();
}

// Alt with a key of the main keyboard: the key's scan code (Alt+A is 0, 0x1E), whatever it
// would type.
std::string AltKey(const KeyEvent& event) {
  if (event.scan_code >= kFirstDigitRowScan && event.scan_code <= kLastDigitRowScan) {
    return Extended(static_cast<unsigned char>(event.scan_code + kAltDigitRowOffset));
  }
  if (event.scan_code == kTabScan) return Extended(kAltTab);
  return Extended(static_cast<unsigned char>(event.scan_code));
}

bool IsKeypadKey(const KeyEvent& event) {
  return !Held(event, kEnhancedKey) && event.scan_code >= kFirstKeypadScan &&
         event.scan_code <= kLastKeypadScan;
}

const ModifiedKey* FindModifiedKey(std::uint16_t virtual_key) {
  for (const ModifiedKey& key : kModifiedKeys) {
    if (key.virtual_key == virtual_key) return &key;
  }
  return nullptr;
}

std::string NavigationOrFunctionKey(const KeyEvent& event, const ModifiedKey& key) {
  if (Held(event, kAltPressed)) return ExtendedKey(key.key, KeyModifier::kAlt);
  if (Held(event, kCtrlPressed)) return ExtendedKey(key.key, KeyModifier::kCtrl);
  if (Held(event, kShiftPressed)) return ExtendedKey(key.key, KeyModifier::kShift);
  return ExtendedKey(key.key, KeyModifier::kNone);
}

}  // namespace

std::string PcKey(const KeyEvent& event) {
  if (!event.key_down) {
    // The character typed by its number on the keypad comes as Alt is released.
    return event.virtual_key == kAltKey && event.character != 0 ? CharacterOf(event.character)
                                                                : std::string();
  }
  if (Held(event, kAltPressed) && IsKeypadKey(event)) return {};  // a number being typed
  // Scan codes beyond one byte do not exist on the PC; 0 is no key at all.
  const bool has_scan = event.scan_code != 0 && event.scan_code <= 0xFF;
  if (const ModifiedKey* key = FindModifiedKey(event.virtual_key)) {
    return has_scan ? NavigationOrFunctionKey(event, *key) : std::string();
  }
  const bool modifier = std::find(kModifierKeys.begin(), kModifierKeys.end(), event.virtual_key) !=
                        kModifierKeys.end();
  if (modifier || event.virtual_key == kPacket) return {};
  // Alt+Space stays a space, as on the PC. Alt+Esc stays Esc: Windows keeps Alt+Esc for itself,
  // and Wine's console on a terminal gives Esc, held until the next key, as Alt+Esc.
  if (AltOnly(event) && event.virtual_key != kSpaceKey && event.virtual_key != kEscKey &&
      has_scan) {
    return AltKey(event);
  }
  if (event.character != 0) return CharacterOf(event.character);
  for (const CharacterKey& key : kCharacterKeys) {
    if (event.virtual_key == key.virtual_key) return std::string(1, key.character);
  }
  if (!has_scan) return {};
  return Extended(static_cast<unsigned char>(event.scan_code));
}

}  // namespace velmorin::console
