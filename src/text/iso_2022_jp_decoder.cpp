/*
 * Decodes ISO-2022-JP, in which escape sequences choose the set that later bytes are read in.
 * Iso2022JpMachine keeps its place in state_ and the chosen set in output_state_, to which it
 * returns when an escape fails. The bytes of a failed escape after the ESC go through Byte again
 * and are read in that set. lead_ serves both the first byte of a pair and the second byte of an
 * escape.
 */
#include "text/iso_2022_jp_decoder.h"

#include "text/encoding_indexes.h"
#include "text/multi_byte_decoder.h"

namespace velmorin::text {
namespace {

constexpr unsigned char kEsc = 0x1B;

class Iso2022JpMachine {
 public:
  // Bytes are never taken as they are in bulk: even in ASCII an escape switches the set.
  bool AsciiAsIs() const { return false; }

  void Byte(unsigned char b, DecodedTextWriter& out) {
    switch (state_) {
      case State::kAscii:
      case State::kRoman:
      case State::kKatakana:
      case State::kLeadByte:
        if (b == kEsc) {
          state_ = State::kEscapeStart;
        } else {
          // Any byte here other than ESC, even one that proves an error, counts as something
          // between two switches.
          output_ = false;
          InSet(b, out);
        }
        return;
      case State::kTrailByte:
        TrailByte(b, out);
        return;
      case State::kEscapeStart:
        if (b == 0x24 || b == 0x28) {
          lead_ = b;
          state_ = State::kEscape;
          return;
        }
        FailedEscape(out);
        // FailedEscape has gone back to the set in use, so b is read in it, and an ESC here begins
        // a new escape.
        Byte(b, out);
        return;
      case State::kEscape:
        EscapeEnd(b, out);
        return;
    }
  }

  void End(DecodedTextWriter& out) {
    switch (state_) {
      case State::kAscii:
      case State::kRoman:
      case State::kKatakana:
      case State::kLeadByte:
        return;
      case State::kTrailByte:
        state_ = State::kLeadByte;
        out.Error();
        return;
      case State::kEscapeStart:
        FailedEscape(out);
        return;
      case State::kEscape: {
        const unsigned char lead = lead_;
        FailedEscape(out);
        Byte(lead, out);
        // In the two-byte set the byte just read again becomes the lead of a pair, which this
        // second call reports as cut off. In the other sets it does nothing.
        End(out);
        return;
      }
    }
  }

 private:
  enum class State { kAscii, kRoman, kKatakana, kLeadByte, kTrailByte, kEscapeStart, kEscape };

  // A byte other than an escape in one of the sets.
  void InSet(unsigned char b, DecodedTextWriter& out) {
    switch (state_) {
      case State::kAscii:
        if (b < 0x80 && b != 0x0E && b != 0x0F) return out.Ascii(b);
        break;
      case State::kRoman:
        if (b == 0x5C) return out.Point(0xA5);    // yen sign
        if (b == 0x7E) return out.Point(0x203E);  // overline
        if (b < 0x80 && b != 0x0E && b != 0x0F) return out.Ascii(b);
        break;
      case State::kKatakana:
        if (b >= 0x21 && b <= 0x5F) return out.Point(0xFF61 - 0x21 + b);
        break;
      case State::kLeadByte:
        if (b >= 0x21 && b <= 0x7E) {
          lead_ = b;
          state_ = State::kTrailByte;
          return;
        }
        break;
      case State::kTrailByte:
      case State::kEscapeStart:
      case State::kEscape:
        break;
    }
    out.Error();
  }

  void TrailByte(unsigned char b, DecodedTextWriter& out) {
    if (b == kEsc) {
      // An ESC inside a pair drops the lead with an error but still begins an escape, so a broken
      // pair cannot keep the text from leaving the set.
      state_ = State::kEscapeStart;
      out.Error();
      return;
    }
    state_ = State::kLeadByte;
    char32_t c = 0;
    // 94 places to a lead: 0x24 0x22 gives 3 * 94 + 1 = 283. A byte that completes no character is
    // used up with its lead, not read again.
    if (b >= 0x21 && b <= 0x7E) c = Jis0208IndexAt((lead_ - 0x21u) * 94 + (b - 0x21u));
    if (c != 0) {
      out.Point(c);
    } else {
      out.Error();
    }
  }

  void EscapeEnd(unsigned char b, DecodedTextWriter& out) {
    const unsigned char lead = lead_;
    lead_ = 0;
    State set = State::kEscape;  // none yet
    if (lead == 0x28 && b == 0x42) set = State::kAscii;
    if (lead == 0x28 && b == 0x4A) set = State::kRoman;
    if (lead == 0x28 && b == 0x49) set = State::kKatakana;
    if (lead == 0x24 && (b == 0x40 || b == 0x42)) set = State::kLeadByte;
    if (set != State::kEscape) {
      // The set changes even when the switch is an error: ESC ( B ESC ( J gives one error and goes
      // on in Roman.
      state_ = output_state_ = set;
      // Two switches with nothing between them are an error.
      if (output_) out.Error();
      output_ = true;
      return;
    }
    FailedEscape(out);
    // In this order, as they stood in the page; in the two-byte set they may form a pair.
    Byte(lead, out);
    Byte(b, out);
  }

  // An escape that switches nothing: an error, then back to the set in use.
  void FailedEscape(DecodedTextWriter& out) {
    // Cleared because the error now stands between this switch and the next.
    output_ = false;
    state_ = output_state_;
    out.Error();
  }

  State state_ = State::kAscii;
  State output_state_ = State::kAscii;  // the set in use
  unsigned char lead_ = 0;
  bool output_ = false;  // an escape switched the set, and nothing has been decoded since
};

}  // namespace

std::unique_ptr<TextDecoder> MakeIso2022JpDecoder() {
  return std::make_unique<MultiByteDecoder<Iso2022JpMachine>>();
}

}  // namespace velmorin::text
