#include "text/euc_kr_decoder.h"

#include "text/encoding_indexes.h"
#include "text/multi_byte_decoder.h"

namespace velmorin::text {
namespace {

class EucKrMachine {
 public:
  bool AsciiAsIs() const { return lead_ == 0; }

  void Byte(unsigned char b, DecodedTextWriter& out) {
    if (lead_ != 0) {
      Trail(b, out);
    } else if (b < 0x80) {
      out.Ascii(b);
    } else if (b >= 0x81 && b <= 0xFE) {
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
    const std::size_t lead = lead_;
    lead_ = 0;
    if (b >= 0x41 && b <= 0xFE) {
      if (const char32_t c = EucKrIndexAt((lead - 0x81) * 190 + (b - 0x41u)); c != 0) {
        out.Point(c);
        return;
      }
    }
    out.Error();
    if (b < 0x80) out.Ascii(b);
  }

  unsigned char lead_ = 0;
};

}  // namespace

std::unique_ptr<TextDecoder> MakeEucKrDecoder() {
  return std::make_unique<MultiByteDecoder<EucKrMachine>>();
}

}  // namespace velmorin::text
