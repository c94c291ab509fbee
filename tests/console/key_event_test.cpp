/*
 * Checks how PcKey maps one Windows console key event to the key string the program works with:
 * one byte for a character, NUL and a scan code for an extended key, or an empty string when the
 * event is no key press of interest.
 */
#include "console/key_event.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

namespace velmorin::console {
namespace {

std::string Extended(char scan) {
  return std::string{'\0', scan};
}

// Virtual-key codes and scan codes as a Windows console (Wine's too) reports them.
TEST(KeyEventTest, EventsBecomeThePcKeys) {
  // An empty key means the event is to be ignored, as for a released key or Shift alone.
  struct Case {
    const char* name;
    KeyEvent event;
    std::string key;
  };
  // A character goes through code page 437, so U+00F6 becomes 0x94 and the euro sign, which that
  // page lacks, gives nothing. Without a character the other codes decide: left has scan code 0x4B
  // and gives NUL and that code. Neither code is enough alone, as Shift has a scan code but gives
  // no key, and left's virtual key 0x25 with scan code 0 gives none either.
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
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PcKey(row.event), row.key);
  }
}

}  // namespace
}  // namespace velmorin::console
