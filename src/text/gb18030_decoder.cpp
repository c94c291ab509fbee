/*
 * Decodes gb18030 and GBK, whose characters take one, two or four bytes. Gb18030Machine holds an
 * unfinished form in first_, second_ and third_, filled in that order with zero for a byte not yet
 * read, and Byte tests them from the last back to learn which byte is due. When a longer form
 * breaks, the bytes after its first go through Byte again.
 */
#include "text/gb18030_decoder.h"

#include "text/encoding_indexes.h"
#include "text/multi_byte_decoder.h"

namespace velmorin::text {
namespace {

bool IsDigit(unsigned char b) {
  return b >= 0x30 && b <= 0x39;
}

class Gb18030Machine {
 public:
  // A form in progress always has its first byte.
  bool AsciiAsIs() const { return first_ == 0; }

  void Byte(unsigned char b, DecodedTextWriter& out) {
    if (third_ != 0) {
      FourthByte(b, out);
    } else if (second_ != 0) {
      ThirdByte(b, out);
    } else if (first_ != 0) {
      SecondByte(b, out);
    } else if (b < 0x80) {
      out.Ascii(b);
    } else if (b == 0x80) {
      out.Point(0x20AC);
    } else if (b != 0xFF) {
      first_ = b;
    } else {
      out.Error();
    }
  }

  void End(DecodedTextWriter& out) {
    if (first_ == 0) return;
    // However many bytes are held, the end of the page makes one error of them.
    first_ = second_ = third_ = 0;
    out.Error();
  }

 private:
  void SecondByte(unsigned char b, DecodedTextWriter& out) {
    if (IsDigit(b)) {
      second_ = b;
      return;
    }
    const unsigned lead = first_;
    first_ = 0;
    char32_t c = 0;
    if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE)) {
      // 0x7F is not a trail byte, so the values above it move down by one: 0x7E gives 62 and 0x80
      // gives 63.
      const unsigned offset = b < 0x7F ? 0x40 : 0x41;
      c = Gb18030IndexAt((lead - 0x81) * 190 + (b - offset));
    }
    if (c != 0) {
      out.Point(c);
      return;
    }
    out.Error();
    if (b < 0x80) out.Ascii(b);
  }

  void ThirdByte(unsigned char b, DecodedTextWriter& out) {
    if (b >= 0x81 && b <= 0xFE) {
      third_ = b;
      return;
    }
    const unsigned char second = second_;
    // Cleared before Byte is called again, which would otherwise come straight back here. The
    // second byte, a digit, is then written as ASCII, and b may begin a new form.
    first_ = second_ = 0;
    out.Error();
    Byte(second, out);
    Byte(b, out);
  }

  void FourthByte(unsigned char b, DecodedTextWriter& out) {
    const unsigned char second = second_, third = third_;
    const std::size_t lead = first_;
    first_ = second_ = third_ = 0;
    if (!IsDigit(b)) {
      out.Error();
      // For 0x81 0x30 0x81 0x41 this gives an error and "0", then looks up 0x81 0x41 as a pair.
      Byte(second, out);
      Byte(third, out);
      Byte(b, out);
      return;
    }
    // The places count 10 digits, 126 values and 10 digits, so a first byte spans 12600: 0x90 0x30
    // 0x81 0x30 gives 15 * 12600 = 189000.
    const std::size_t pointer = (lead - 0x81) * 12600 + (std::size_t{second} - 0x30) * 1260 +
                                (std::size_t{third} - 0x81) * 10 + (b - 0x30u);
    const char32_t c = Gb18030RangesAt(pointer);
    if (c != 0) {
      out.Point(c);
    } else {
      out.Error();
    }
  }

  unsigned char first_ = 0, second_ = 0, third_ = 0;
};

}  // namespace

std::unique_ptr<TextDecoder> MakeGb18030Decoder() {
  return std::make_unique<MultiByteDecoder<Gb18030Machine>>();
}

}  // namespace velmorin::text
