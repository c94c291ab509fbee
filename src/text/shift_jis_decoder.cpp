/*
 * Decodes Shift_JIS by supplying the shared LeadTrailMachine with its rules: which bytes are
 * characters alone, which lead a pair, and where a pair lies in the JIS X 0208 index.
 */
#include "text/shift_jis_decoder.h"

#include "text/encoding_indexes.h"
#include "text/lead_trail_machine.h"
#include "text/multi_byte_decoder.h"

namespace velmorin::text {
namespace {

struct ShiftJis {
  static bool Single(unsigned char b, DecodedTextWriter& out) {
    if (b <= 0x80) {
      // 0x80 is a character as well, U+0080, so this takes in one value beyond ASCII.
      out.Point(b);
    } else if (b >= 0xA1 && b <= 0xDF) {
      out.Point(0xFF61 - 0xA1 + b);  // half-width katakana
    } else {
      return false;
    }
    return true;
  }

  static bool IsLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  }

  static bool Pair(unsigned char lead, unsigned char b, DecodedTextWriter& out) {
    if (!((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC))) return false;
    // The second run of leads continues the first: 0x9F counts as 30 and 0xE0 as 31. Trail bytes
    // close the gap at 0x7F likewise.
    const std::size_t pointer =
        (lead - (lead < 0xA0 ? 0x81u : 0xC1u)) * 188 + (b - (b < 0x7F ? 0x40u : 0x41u));
    // The user-defined area.
    if (pointer >= 8836 && pointer <= 10715) {
      // 0xF0 0x40 gives 47 * 188 = 8836, hence U+E000; the last pointer, 10715, gives U+E757.
      out.Point(static_cast<char32_t>(0xE000 - 8836 + pointer));
      return true;
    }
    const char32_t c = Jis0208IndexAt(pointer);
    if (c == 0) return false;
    out.Point(c);
    return true;
  }
};

}  // namespace

std::unique_ptr<TextDecoder> MakeShiftJisDecoder() {
  return std::make_unique<MultiByteDecoder<LeadTrailMachine<ShiftJis>>>();
}

}  // namespace velmorin::text
