#include "text/shift_jis_decoder.h"

#include "text/encoding_indexes.h"
#include "text/multi_byte_decoder.h"

namespace velmorin::text {
namespace {

class ShiftJisMachine {
 public:
  bool AsciiAsIs() const { return lead_ == 0; }

  void Byte(unsigned char b, DecodedTextWriter& out) {
    if (lead_ != 0) {
      Trail(b, out);
    } else if (b <= 0x80) {
      out.Point(b);
    } else if (b >= 0xA1 && b <= 0xDF) {
      out.Point(0xFF61 - 0xA1 + b);  // half-width katakana
    } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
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
    if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) {
      const std::size_t pointer =
          (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 188 + (b - (b < 0x7F ? 0x40u : 0x41u));
      // The user-defined area.
      if (pointer >= 8836 && pointer <= 10715) {
        out.Point(static_cast<char32_t>(0xE000 - 8836 + pointer));
        return;
      }
      if (const char32_t c = Jis0208IndexAt(pointer); c != 0) {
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

std::unique_ptr<TextDecoder> MakeShiftJisDecoder() {
  return std::make_unique<MultiByteDecoder<ShiftJisMachine>>();
}

}  // namespace velmorin::text
