/*
 * Feeds hand-built key events to PcKey and compares the string it returns with the PC key
 * expected. A character key comes back as one byte, an extended key as a zero byte followed by a
 * code, and an event that yields no key as an empty string. The first test leaves out the modifier
 * field of the event; the second sets it to cover the keys that Alt, Ctrl or Shift change. Both
 * are tables walked by a loop, with a single PcKey call per row.
 */
#include "console/key_event.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

namespace velmorin::console {
namespace {

// The braces choose the initializer-list constructor, so the string has exactly two bytes. Built
// from a plain C literal it would end at the leading zero and be empty.
std::string Extended(char scan) {
  return std::string{'\0', scan};
}

// Virtual-key codes and scan codes as a Windows console (Wine's too) reports them.
TEST(KeyEventTest, EventsBecomeThePcKeys) {
  struct Case {
    const char* name;
    KeyEvent event;
    std::string key;
  };
  // The character is given in Unicode and expected in code page 437: U+00F6 is 0x94 there, while
  // U+20AC has no place and gives nothing. Enter and Esc must come out even when the character is
  // 0, so the character alone cannot decide. Left with scan code 0 expects nothing, so the
  // virtual-key code is not enough for an extended key.
  const Case cases[] = {
      {"letter", {true, 1, 0x41, 0x1E, u'a'}, "a"},
      {"Enter", {true, 1, 0x0D, 0x1C, u'\r'}, "\r"},
      {"Esc", {true, 1, 0x1B, 0x01, 0x1B}, "\x1b"},
      {"Esc without its character (Wine, from a terminal)", {true, 1, 0x1B, 0x01, 0}, "\x1b"},
      {"Enter without its character", {true, 1, 0x0D, 0x1C, 0}, "\r"},
      {"Backspace", {true, 1, 0x08, 0x0E, 0x08}, "\b"},
      {"Tab", {true, 1, 0x09, 0x0F, u'\t'}, "\t"},
      {"Latin letter in code page 437", {true, 1, 0xDE, 0x28, u'\u00F6'}, "\x94"},
      {"character code page 437 lacks", {true, 1, 0x45, 0x12, u'\u20AC'}, ""},
      {"half of a surrogate pair", {true, 1, 0, 0, u'\xD83D'}, ""},
      {"left", {true, 1, 0x25, 0x4B, 0}, Extended(kScanLeft)},
      {"right", {true, 1, 0x27, 0x4D, 0}, Extended(kScanRight)},
      {"up", {true, 1, 0x26, 0x48, 0}, Extended(kScanUp)},
      {"down", {true, 1, 0x28, 0x50, 0}, Extended(kScanDown)},
      {"Home", {true, 1, 0x24, 0x47, 0}, Extended(kScanHome)},
      {"End", {true, 1, 0x23, 0x4F, 0}, Extended(kScanEnd)},
      {"Delete", {true, 1, 0x2E, 0x53, 0}, Extended(kScanDelete)},
      {"F1", {true, 1, 0x70, 0x3B, 0}, Extended(kScanF1)},
      {"key released", {false, 1, 0x41, 0x1E, u'a'}, ""},
      {"arrow released", {false, 1, 0x25, 0x4B, 0}, ""},
      {"Shift alone", {true, 1, 0x10, 0x2A, 0}, ""},
      {"Alt alone", {true, 1, 0x12, 0x38, 0}, ""},
      {"Caps Lock", {true, 1, 0x14, 0x3A, 0}, ""},
      {"no scan code", {true, 1, 0x25, 0, 0}, ""},
      {"F11", {true, 1, 0x7A, 0x57, 0}, Extended(kScanF11)},
      {"F12", {true, 1, 0x7B, 0x58, 0}, Extended(kScanF12)},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Strings compare with their lengths, so the zero byte of an extended key counts.
    EXPECT_EQ(PcKey(row.event), row.key);
  }
}

// Modified keys are the PC's extended keys of their own, which no question takes for the
// plain key: Alt+A is not "a", Ctrl+Left not Left.
TEST(KeyEventTest, ModifiedKeysAreTheirOwnExtendedKeys) {
  constexpr std::uint32_t kAlt = kLeftAltPressed;
  constexpr std::uint32_t kCtrl = kLeftCtrlPressed;
  // Set on the arrow and navigation keys; the keypad Left row omits it and expects the same key as
  // Left.
  constexpr std::uint32_t kGrey = kEnhancedKey;
  struct Case {
    const char* name;
    KeyEvent event;
    std::string key;
  };
  // Alt with a letter drops the character and keeps the scan code, 0x1E for a, whereas digits and
  // function keys take a new code: 1 goes from 0x02 to 0x78, and F1 from 0x3B to 0x54, 0x5E or
  // 0x68 with Shift, Ctrl or Alt. Right Alt together with left Ctrl is how Windows reports AltGr,
  // so that row expects the typed character. A release otherwise gives nothing, but the release of
  // Alt delivers the character whose number was typed on the keypad.
  const Case cases[] = {
      {"Alt+a", {true, 1, 0x41, 0x1E, u'a', kAlt}, Extended(0x1E)},
      {"Alt+A with Shift", {true, 1, 0x41, 0x1E, u'A', kAlt | kShiftPressed}, Extended(0x1E)},
      {"right Alt+x", {true, 1, 0x58, 0x2D, u'x', kRightAltPressed}, Extended(0x2D)},
      {"Alt+1", {true, 1, 0x31, 0x02, u'1', kAlt}, Extended(0x78)},
      {"Alt+=", {true, 1, 0xBB, 0x0D, u'=', kAlt}, Extended(static_cast<char>(0x83))},
      {"Alt+Enter", {true, 1, 0x0D, 0x1C, u'\r', kAlt}, Extended(0x1C)},
      {"Alt+Esc: Esc, as Wine's console gives it", {true, 1, 0x1B, 0x01, 0x1B, kAlt}, "\x1b"},
      {"Alt+Tab", {true, 1, 0x09, 0x0F, u'\t', kAlt}, Extended(static_cast<char>(0xA5))},
      {"Alt+Space stays a space", {true, 1, 0x20, 0x39, u' ', kAlt}, " "},
      {"AltGr types its character", {true, 1, 0x51, 0x10, u'@', kRightAltPressed | kCtrl}, "@"},
      {"Ctrl+a is its control character", {true, 1, 0x41, 0x1E, 0x01, kCtrl}, "\x01"},
      {"Ctrl+Left", {true, 1, 0x25, 0x4B, 0, kCtrl | kGrey}, Extended(0x73)},
      {"Ctrl+Right", {true, 1, 0x27, 0x4D, 0, kCtrl | kGrey}, Extended(0x74)},
      {"Ctrl+Up", {true, 1, 0x26, 0x48, 0, kCtrl | kGrey}, Extended(static_cast<char>(0x8D))},
      {"Ctrl+Down", {true, 1, 0x28, 0x50, 0, kCtrl | kGrey}, Extended(static_cast<char>(0x91))},
      {"Ctrl+Home", {true, 1, 0x24, 0x47, 0, kCtrl | kGrey}, Extended(0x77)},
      {"Ctrl+End", {true, 1, 0x23, 0x4F, 0, kCtrl | kGrey}, Extended(0x75)},
      {"Ctrl+Page Up", {true, 1, 0x21, 0x49, 0, kCtrl | kGrey}, Extended(static_cast<char>(0x84))},
      {"Ctrl+Page Down", {true, 1, 0x22, 0x51, 0, kCtrl | kGrey}, Extended(0x76)},
      {"Ctrl+Delete", {true, 1, 0x2E, 0x53, 0, kCtrl | kGrey}, Extended(static_cast<char>(0x93))},
      {"Alt+Left", {true, 1, 0x25, 0x4B, 0, kAlt | kGrey}, Extended(static_cast<char>(0x9B))},
      {"Alt+Right", {true, 1, 0x27, 0x4D, 0, kAlt | kGrey}, Extended(static_cast<char>(0x9D))},
      {"Alt+Up", {true, 1, 0x26, 0x48, 0, kAlt | kGrey}, Extended(static_cast<char>(0x98))},
      {"Alt+Down", {true, 1, 0x28, 0x50, 0, kAlt | kGrey}, Extended(static_cast<char>(0xA0))},
      {"Shift+Left is Left", {true, 1, 0x25, 0x4B, 0, kShiftPressed | kGrey}, Extended(kScanLeft)},
      {"keypad Left", {true, 1, 0x25, 0x4B, 0, 0}, Extended(kScanLeft)},
      {"Shift+F1", {true, 1, 0x70, 0x3B, 0, kShiftPressed}, Extended(0x54)},
      {"Ctrl+F1", {true, 1, 0x70, 0x3B, 0, kCtrl}, Extended(0x5E)},
      {"Alt+F1", {true, 1, 0x70, 0x3B, 0, kAlt}, Extended(0x68)},
      {"Alt+F12", {true, 1, 0x7B, 0x58, 0, kAlt}, Extended(static_cast<char>(0x8C))},
      {"keypad digit with Alt: a number being typed", {true, 1, 0x64, 0x4B, 0, kAlt}, ""},
      {"its character as Alt is released", {false, 1, 0x12, 0x38, u'\u00F6', 0}, "\x94"},
      {"Alt released alone", {false, 1, 0x12, 0x38, 0, 0}, ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PcKey(row.event), row.key);
  }
}

}  // namespace
}  // namespace velmorin::console
