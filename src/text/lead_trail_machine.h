#pragma once

#include "text/decoded_text_writer.h"

namespace velmorin::text {

// The state machine of an encoding whose characters are a byte of their own or a lead byte
// and a trail byte (Big5, EUC-KR, Shift_JIS), for MultiByteDecoder. `Encoding` supplies
//   static bool Single(unsigned char b, DecodedTextWriter& out);  // b is a character: written
//   static bool IsLead(unsigned char b);
//   static bool Pair(unsigned char lead, unsigned char trail, DecodedTextWriter& out);
// where Pair writes the pair's character, or returns false when the pair has none. Such a pair
// is one error, and its trail byte is taken again when it is ASCII, so that a broken character
// never swallows the mark-up after it.
// What Big5 and EUC-KR share: an ASCII byte is a character, 0x81 to 0xFE lead a pair.
struct AsciiAndHighLeads {
  static bool Single(unsigned char b, DecodedTextWriter& out) {
    if (b >= 0x80) return false;
    out.Ascii(b);
    return true;
  }

  static bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
};

template <typename Encoding>
class LeadTrailMachine {
 public:
  bool AsciiAsIs() const { return lead_ == 0; }

  void Byte(unsigned char b, DecodedTextWriter& out) {
    if (lead_ != 0) {
      Trail(b, out);
    } else if (Encoding::Single(b, out)) {
      // written
    } else if (Encoding::IsLead(b)) {
      lead_ = b;
    } else {
      out.Error();
    }
  }

  void End(DecodedTextWriter& out) {
    if (lead_ == 0) return;
    lead_ = 0;
    out.Error();
  }

 private:
  void Trail(unsigned char b, DecodedTextWriter& out) {
    const unsigned char lead = lead_;
    lead_ = 0;
    if (Encoding::Pair(lead, b, out)) return;
    out.Error();
    if (b < 0x80) out.Ascii(b);
  }

  unsigned char lead_ = 0;
};

}  // namespace velmorin::text
