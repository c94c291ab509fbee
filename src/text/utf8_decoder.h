#pragma once

#include <cstddef>

#include "text/text_decoder.h"

namespace velmorin::text {

// UTF-8 as browsers read it: a maximal invalid subpart (a lead byte with the continuation
// bytes that fit it so far) becomes one U+FFFD. Valid pieces are handed on as they are,
// without a copy.
class Utf8Decoder : public TextDecoder {
 public:
  void Decode(std::string_view bytes, DecodedTextSink& out) override;
  void Finish(DecodedTextSink& out) override;

  bool Resumable() const override { return true; }
  DecoderState State() const override;
  void Resume(const DecoderState& state) override;

 private:
  const unsigned char* FinishCarried(const unsigned char* p, const unsigned char* end,
                                     DecodedTextSink& out);
  void Replace(DecodedTextSink& out);

  // A sequence begun at the end of the last piece.
  unsigned char carried_[4] = {};
  std::size_t carried_size_ = 0;
  std::size_t needed_ = 0;                     // continuation bytes still to come
  unsigned char lower_ = 0x80, upper_ = 0xBF;  // the range of the next continuation byte
};

}  // namespace velmorin::text
