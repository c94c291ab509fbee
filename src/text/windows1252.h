#pragma once

#include "text/text_decoder.h"

namespace velmorin::text {

// The character that byte 0x80 + i stands for in Windows-1252, for i from 0 to 31 (the five
// bytes without a letter of their own stand for the C1 control of the same number). HTML
// reads numeric references to this range the same way.
char32_t Windows1252High(unsigned char b);

// Windows-1252, which browsers use for the labels Latin-1, ISO-8859-1 and ASCII too: a byte is
// one character, so no byte is ever invalid.
class Windows1252Decoder : public TextDecoder {
 public:
  void Decode(std::string_view bytes, DecodedTextSink& out) override;
  void Finish(DecodedTextSink&) override {}

 private:
  std::string decoded_;
};

}  // namespace velmorin::text
