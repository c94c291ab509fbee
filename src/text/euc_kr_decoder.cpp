/*
 * Decodes EUC-KR by giving the shared LeadTrailMachine the lookup of a lead and trail byte in the
 * index.
 */
#include "text/euc_kr_decoder.h"

#include "text/encoding_indexes.h"
#include "text/lead_trail_machine.h"
#include "text/multi_byte_decoder.h"

namespace velmorin::text {
namespace {

struct EucKr : AsciiAndHighLeads {
  static bool Pair(unsigned char lead, unsigned char b, DecodedTextWriter& out) {
    if (b < 0x41 || b > 0xFE) return false;
    // Each lead has 190 places: 0xB0 0xA1 gives 47 * 190 + 96 = 9026.
    const char32_t c = EucKrIndexAt((lead - 0x81u) * 190 + (b - 0x41u));
    if (c == 0) return false;
    out.Point(c);
    return true;
  }
};

}  // namespace

std::unique_ptr<TextDecoder> MakeEucKrDecoder() {
  return std::make_unique<MultiByteDecoder<LeadTrailMachine<EucKr>>>();
}

}  // namespace velmorin::text
