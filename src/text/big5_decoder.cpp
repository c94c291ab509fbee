/*
 * Decodes Big5 by turning a lead and a trail byte into a pointer, and the pointer into one
 * character of the index or a letter and its mark. A pair that stands for nothing writes nothing
 * and returns false.
 */
#include "text/big5_decoder.h"

#include "text/encoding_indexes.h"
#include "text/lead_trail_machine.h"
#include "text/multi_byte_decoder.h"

namespace velmorin::text {
namespace {

struct Big5 : AsciiAndHighLeads {
  static bool Pair(unsigned char lead, unsigned char b, DecodedTextWriter& out) {
    if (!((b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE))) return false;
    // Each lead has 157 trails: 0x40-0x7E count 0 to 62, 0xA1-0xFE go on from 63. Lead 0x88 with
    // trail 0x62 gives 7 * 157 + 34 = 1133.
    const std::size_t pointer = (lead - 0x81u) * 157 + (b - (b < 0x7F ? 0x40u : 0x62u));
    if (LetterWithMark(pointer, out)) return true;
    const char32_t c = Big5IndexAt(pointer);
    if (c == 0) return false;
    out.Point(c);
    return true;
  }

  // Ê and ê with a macron or a caron, which Unicode has no single character for.
  static bool LetterWithMark(std::size_t pointer, DecodedTextWriter& out) {
    char32_t letter = 0, mark = 0;
    switch (pointer) {
      case 1133:
        letter = 0xCA, mark = 0x304;
        break;
      case 1135:
        letter = 0xCA, mark = 0x30C;
        break;
      case 1164:
        letter = 0xEA, mark = 0x304;
        break;
      case 1166:
        letter = 0xEA, mark = 0x30C;
        break;
      default:
        return false;
    }
    out.Point(letter);
    out.Point(mark);
    return true;
  }
};

}  // namespace

std::unique_ptr<TextDecoder> MakeBig5Decoder() {
  return std::make_unique<MultiByteDecoder<LeadTrailMachine<Big5>>>();
}

}  // namespace velmorin::text
