#pragma once

#include "text/text_decoder.h"

namespace velmorin::text {

// UTF-16 in either byte order. A surrogate without its partner, or a last odd byte, becomes
// U+FFFD.
class Utf16Decoder : public TextDecoder {
 public:
  explicit Utf16Decoder(bool big_endian) : big_endian_(big_endian) {}
  void Decode(std::string_view bytes, DecodedTextSink& out) override;
  void Finish(DecodedTextSink& out) override;

 private:
  void Unit(char16_t unit, std::string& out);

  bool big_endian_;
  int odd_byte_ = -1;  // the first byte of a unit cut by the end of a piece
  char16_t high_ = 0;  // a high surrogate waiting for its low one, or 0
  std::string decoded_;
};

}  // namespace velmorin::text
