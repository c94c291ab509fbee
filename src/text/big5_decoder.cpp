#include "text/big5_decoder.h"

#include "text/encoding_indexes.h"
#include "text/multi_byte_decoder.h"

namespace velmorin::text {
namespace {

class Big5Machine {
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
    if ((b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE)) {
      const std::size_t pointer = (lead - 0x81) * 157 + (b - (b < 0x7F ? 0x40u : 0x62u));
      if (Pair(pointer, out)) return;
      if (const char32_t c = Big5IndexAt(pointer); c != 0) {
        out.Point(c);
        return;
      }
    }
    out.Error();
    if (b < 0x80) out.Ascii(b);
  }

  // Ê and ê with a macron or a caron, which Unicode has no single character for.
  static bool Pair(std::size_t pointer, DecodedTextWriter& out) {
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

  unsigned char lead_ = 0;
};

}  // namespace

std::unique_ptr<TextDecoder> MakeBig5Decoder() {
  return std::make_unique<MultiByteDecoder<Big5Machine>>();
}

}  // namespace velmorin::text
