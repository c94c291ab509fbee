#include "text/windows1252.h"

#include "text/utf8.h"

namespace velmorin::text {

char32_t Windows1252High(unsigned char b) {
  static constexpr char16_t kC1[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
  };
  return b >= 0x80 && b < 0xA0 ? kC1[b - 0x80] : b;
}

void Windows1252Decoder::Decode(std::string_view bytes, DecodedTextSink& out) {
  decoded_.clear();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      decoded_ += c;
    } else {
      AppendUtf8(decoded_, Windows1252High(b));
    }
  }
  if (!decoded_.empty()) out.Append(decoded_);
}

}  // namespace velmorin::text
