#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "text/cp437.h"

namespace velmorin::console {

// Turns the bytes a terminal sends for key presses into PC keys: one byte for an ordinary key,
// 0 and the scan code for an extended key.
//
// Sequences (CSI = ESC [, SS3 = ESC O):
//   Up/Down/Right/Left  CSI A/B/C/D, SS3 A/B/C/D
//   Home   CSI H, CSI 1~, CSI 7~, SS3 H        End     CSI F, CSI 4~, CSI 8~, SS3 F
//   Insert CSI 2~   Delete CSI 3~   PgUp CSI 5~   PgDn CSI 6~
//   F1-F4  SS3 P-S, CSI 1;mP-S, CSI 11~-14~, CSI [A-[D    F5  CSI 15~, CSI [E
//   F6-F10 CSI 17~-21~   F11 CSI 23~   F12 CSI 24~
// A modifier parameter (the m of CSI 1;m A or CSI 3;m ~, or SS3 m A) and an ESC in front of a
// sequence (Alt) give the key's modified code (extended_keys.h): Ctrl+Left CSI 1;5D is 0,115.
// ESC and a character is Alt with that key: its extended code (Alt+x is 0,45), or no key when
// the PC has none; ESC [ and ESC O are Alt+[ and Alt+O when nothing follows them in time. Any other
// complete CSI or SS3 sequence is swallowed without a key. Single bytes: 127 and 8 are Backspace
// (8); CR, LF and CR LF are one Enter (13); NUL is 0, kScanNul; every other byte is itself, except
// that UTF-8 input turns a multi-byte character into its code page 437 byte, or into nothing when
// code page 437 lacks it.
//
// An ESC that may begin a sequence waits for more bytes. When none came in time (kEscapeWait)
// the caller calls Expire(): the ESC becomes the Esc key and the bytes after it are decoded
// afresh. The decoder does no I/O and keeps no clock.
class KeyDecoder {
 public:
  // The most bytes of an unfinished sequence held back; a longer one is skipped to its end.
  static constexpr std::size_t kMaxHeldBytes = 32;

  explicit KeyDecoder(text::TextEncoding encoding);

  // Decodes `bytes`, which follow the bytes fed before; finished keys queue for TakeKey.
  void Feed(std::string_view bytes);
  // Nothing arrived for the length of the key wait: what is held is decided now.
  void Expire();
  // The oldest decoded key not yet taken.
  std::optional<std::string> TakeKey();
  // The bytes of an unfinished sequence held back.
  std::size_t HeldBytes() const { return held_.size(); }
  // The terminal was asked where its cursor is and has not answered yet: the next report
  // (CSI row ; column R) is its answer and no key, even where it reads as one (CSI 1;5R).
  void ExpectCursorReport() { report_expected_ = true; }
  bool CursorReportExpected() const { return report_expected_; }

 private:
  void Decode(bool expired);
  void SkipHeldByte();

  text::TextEncoding encoding_;
  std::string held_;
  std::deque<std::string> keys_;
  bool after_cr_ = false;
  bool report_expected_ = false;
  // Inside a sequence too long to hold: its remaining bytes are dropped up to its final byte.
  bool skipping_ = false;
};

}  // namespace velmorin::console
