/*
 * Decodes EUC-JP one byte at a time. EucJpMachine keeps an unfinished character's lead byte in
 * lead_, zero when there is none, and MultiByteDecoder feeds it the bytes and tells it when the
 * page ends.
 */
#include "text/euc_jp_decoder.h"

#include "text/encoding_indexes.h"
#include "text/multi_byte_decoder.h"

namespace velmorin::text {
namespace {

bool InRow(unsigned char b) {
  return b >= 0xA1 && b <= 0xFE;
}

class EucJpMachine {
 public:
  bool AsciiAsIs() const { return lead_ == 0; }

  void Byte(unsigned char b, DecodedTextWriter& out) {
    // Half-width katakana: 0x8E 0xB1 gives 0xFF61 - 0xA1 + 0xB1, which is U+FF71.
    if (lead_ == 0x8E && b >= 0xA1 && b <= 0xDF) {
      lead_ = 0;
      out.Point(0xFF61 - 0xA1 + b);
    } else if (lead_ == 0x8F && InRow(b)) {
      jis0212_ = true;
      // The pair's first byte takes the place of 0x8F as the lead; jis0212_ remembers the prefix
      // until Trail picks the index.
      lead_ = b;
    } else if (lead_ != 0) {
      Trail(b, out);
    } else if (b < 0x80) {
      out.Ascii(b);
    } else if (b == 0x8E || b == 0x8F || InRow(b)) {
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
    char32_t c = 0;
    // Fails also when the lead is still 0x8E or 0x8F, followed by a byte that does not suit it; c
    // then stays 0, an error.
    if (InRow(lead) && InRow(b)) {
      const std::size_t pointer = (lead - 0xA1u) * 94 + (b - 0xA1u);
      c = jis0212_ ? Jis0212IndexAt(pointer) : Jis0208IndexAt(pointer);
    }
    jis0212_ = false;
    if (c != 0) {
      out.Point(c);
      return;
    }
    out.Error();
    if (b < 0x80) out.Ascii(b);
  }

  unsigned char lead_ = 0;
  bool jis0212_ = false;  // the pair to come is one of JIS X 0212 (after 0x8F)
};

}  // namespace

std::unique_ptr<TextDecoder> MakeEucJpDecoder() {
  return std::make_unique<MultiByteDecoder<EucJpMachine>>();
}

}  // namespace velmorin::text
