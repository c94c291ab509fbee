#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "text/page_encoding.h"

namespace velmorin::text {

// Where a decoder puts the page as UTF-8: valid sequences only, each piece ending at the end
// of a character.
class DecodedTextSink {
 public:
  virtual ~DecodedTextSink() = default;
  virtual void Append(std::string_view utf8) = 0;
};

// What a decoder carries from one piece to the next (a sequence begun and not yet ended), as a
// value that a decoder of the same encoding can go on from: two decoders in equal states decode
// what follows alike.
struct DecoderState {
  std::array<unsigned char, 8> bytes{};
  bool operator==(const DecoderState&) const = default;
};

// Turns the bytes of a page, fed in pieces of any size, into UTF-8. A byte sequence that is
// not valid in the encoding becomes U+FFFD; a sequence cut by the end of a piece waits for the
// next one. Memory stays bounded whatever the input.
class TextDecoder {
 public:
  virtual ~TextDecoder() = default;
  virtual void Decode(std::string_view bytes, DecodedTextSink& out) = 0;
  // After the last piece: a sequence left unfinished becomes U+FFFD.
  virtual void Finish(DecodedTextSink& out) = 0;
  // True once some bytes were not valid and became U+FFFD.
  bool Replaced() const { return replaced_; }

  // Whether State tells all that the decoder carries between pieces, so that a page can be
  // decoded in slices, each from the state the bytes before it leave.
  virtual bool Resumable() const { return false; }
  // Where it is between two pieces; only where Resumable.
  virtual DecoderState State() const { return {}; }
  // Goes on from `state`, one that a decoder of the same encoding gave; only where Resumable.
  virtual void Resume(const DecoderState& /*state*/) {}

 protected:
  bool replaced_ = false;
};

// The decoder of an encoding (null only for kSingleByte without its index).
std::unique_ptr<TextDecoder> MakeDecoder(const PageEncoding& encoding);

}  // namespace velmorin::text
