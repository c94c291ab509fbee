/*
 * Turns single-byte text into UTF-8 through a table of ready-made forms for the 128 high bytes,
 * built once in the constructor. Decoding copies ASCII unchanged, in blocks of 32 where no byte of
 * the block has its top bit set, and looks up the rest. The output of a call gathers in a buffer
 * reused from call to call and goes to the sink in one Append.
 */
#include "text/single_byte_decoder.h"

#include <cstdint>
#include <cstring>

#include "text/utf8.h"

namespace velmorin::text {

SingleByteDecoder::SingleByteDecoder(const SingleByteIndex& index) : forms_{} {
  for (std::size_t i = 0; i < 128; ++i) {
    const char32_t c = index.high[i] != 0 ? index.high[i] : kReplacementCharacter;
    std::string form;
    AppendUtf8(form, c);
    forms_[i][0] = static_cast<char>(form.size() | (index.high[i] == 0 ? kUnassigned : 0));
    // A form has room for three bytes, so index characters must lie below U+10000.
    form.copy(forms_[i] + 1, form.size());
  }
}

void SingleByteDecoder::Decode(std::string_view bytes, DecodedTextSink& out) {
  // At most three bytes of UTF-8 for each byte, written in place.
  if (decoded_.size() < 3 * bytes.size() + 8) decoded_.resize(3 * bytes.size() + 8);
  char* to = decoded_.data();
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  unsigned unassigned = 0;  // kUnassigned once such a byte was seen
  while (p < end) {
    if (end - p >= 32) {
      std::uint64_t words[4];
      std::memcpy(words, p, 32);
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
      const char* const form = forms_[b - 0x80];
      std::memcpy(to, form + 1, 3);
      to += form[0] & 3;
      // An unassigned byte's form starts with 0x43: `& 3` gives the length 3, and the 0x40 bit is
      // gathered here.
      unassigned |= static_cast<unsigned char>(form[0]);
    }
  }
  if ((unassigned & kUnassigned) != 0) replaced_ = true;
  const auto size = static_cast<std::size_t>(to - decoded_.data());
  if (size != 0) out.Append({decoded_.data(), size});
}

}  // namespace velmorin::text
