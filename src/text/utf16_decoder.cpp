/*
 * Joins bytes into 16-bit units and units into characters, written as UTF-8. Decode carries an odd
 * byte over to the next piece, and Unit carries a high surrogate over to the next unit, so a
 * character may be cut anywhere.
 */
#include "text/utf16_decoder.h"

#include "text/utf8.h"

namespace velmorin::text {

void Utf16Decoder::Unit(char16_t unit, std::string& out) {
  const bool high = unit >= 0xD800 && unit <= 0xDBFF;
  const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  if (high_ != 0) {
    if (low) {
      // Ten bits from each half: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
      AppendUtf8(out, 0x10000 + ((char32_t{high_} - 0xD800) << 10) + (unit - 0xDC00u));
      high_ = 0;
      return;
    }
    replaced_ = true;
    AppendUtf8(out, kReplacementCharacter);
    // The unit that failed to complete the pair is still handled below: 0xD83D and then "A" give
    // U+FFFD and "A".
    high_ = 0;
  }
  if (high) {
    high_ = unit;
  } else if (low) {
    replaced_ = true;
    AppendUtf8(out, kReplacementCharacter);
  } else {
    AppendUtf8(out, unit);
  }
}

void Utf16Decoder::Decode(std::string_view bytes, DecodedTextSink& out) {
  decoded_.clear();
  std::size_t i = 0;
  const auto pair = [&](unsigned char first, unsigned char second) {
    return static_cast<char16_t>(big_endian_ ? first << 8 | second : second << 8 | first);
  };
  if (odd_byte_ >= 0 && !bytes.empty()) {
    Unit(pair(static_cast<unsigned char>(odd_byte_), static_cast<unsigned char>(bytes[0])),
         decoded_);
    odd_byte_ = -1;
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2) {
    Unit(pair(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1])),
         decoded_);
  }
  if (i < bytes.size()) odd_byte_ = static_cast<unsigned char>(bytes[i]);
  if (!decoded_.empty()) out.Append(decoded_);
}

void Utf16Decoder::Finish(DecodedTextSink& out) {
  // An odd byte and a waiting surrogate together give one U+FFFD, not two.
  if (odd_byte_ < 0 && high_ == 0) return;
  odd_byte_ = -1;
  high_ = 0;
  replaced_ = true;
  decoded_.clear();
  AppendUtf8(decoded_, kReplacementCharacter);
  out.Append(decoded_);
}

}  // namespace velmorin::text
