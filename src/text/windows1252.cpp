/*
 * Decodes Windows-1252 through a table of ready-made UTF-8 forms, with runs of ASCII copied in
 * blocks. Each byte is a whole character, so nothing is carried from one piece to the next.
 */
#include "text/windows1252.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "text/utf8.h"

namespace velmorin::text {

char32_t Windows1252High(unsigned char b) {
  static constexpr char16_t kC1[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
  };
  // Bytes from 0xA0 up equal their code points. The table's five unassigned bytes, such as 0x81,
  // keep their own value as control characters.
  return b >= 0x80 && b < 0xA0 ? kC1[b - 0x80] : b;
}

namespace {

// The UTF-8 form of each byte from 0x80 up: its length, then its bytes.
struct HighBytes {
  // Four bytes are enough: the table holds no character above U+FFFF, so a form has at most three
  // bytes after its length.
  char forms[128][4];
  HighBytes() {
    for (int b = 0x80; b < 0x100; ++b) {
      std::string form;
      AppendUtf8(form, Windows1252High(static_cast<unsigned char>(b)));
      char* const to = forms[b - 0x80];
      to[0] = static_cast<char>(form.size());
      form.copy(to + 1, form.size());
    }
  }
};

}  // namespace

void Windows1252Decoder::Decode(std::string_view bytes, DecodedTextSink& out) {
  static const HighBytes kHigh;
  // At most three bytes of UTF-8 for each byte, written in place.
  if (decoded_.size() < 3 * bytes.size() + 8) decoded_.resize(3 * bytes.size() + 8);
  char* to = decoded_.data();
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    if (end - p >= 32) {
      std::uint64_t words[4];
      std::memcpy(words, p, 32);
      // A byte outside ASCII has its top bit set. If the block holds one, a single byte is decoded
      // and the test is tried again from the next.
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
        std::memcpy(to, p, 32);
        to += 32;
        p += 32;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80) {
      *to++ = static_cast<char>(b);
    } else {
      const char* const form = kHigh.forms[b - 0x80];
      // Three bytes are copied whatever the length, and `to` moves only by the real one: 0xE9
      // gives C3 A9 and moves it by two, so the spare byte is overwritten or left out of the size.
      std::memcpy(to, form + 1, 3);
      to += form[0];
    }
  }
  const auto size = static_cast<std::size_t>(to - decoded_.data());
  if (size != 0) out.Append({decoded_.data(), size});
}

}  // namespace velmorin::text
