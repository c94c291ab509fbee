#pragma once

#include <string>

#include "text/encoding_indexes.h"
#include "text/text_decoder.h"

namespace velmorin::text {

// A single-byte encoding (Windows-1252, which browsers use for the labels Latin-1, ISO-8859-1
// and ASCII too, the ISO 8859 and Windows code pages, KOI8, ...): each byte is one character
// of the index, or U+FFFD for a byte that the encoding leaves unassigned.
class SingleByteDecoder : public TextDecoder {
 public:
  explicit SingleByteDecoder(const SingleByteIndex& index);
  void Decode(std::string_view bytes, DecodedTextSink& out) override;
  void Finish(DecodedTextSink&) override {}
  // A byte is a character: nothing is carried between pieces.
  bool Resumable() const override { return true; }

 private:
  // The UTF-8 form of each byte from 0x80 up: its length (with kUnassigned for U+FFFD), then
  // up to three bytes.
  static constexpr char kUnassigned = 0x40;
  char forms_[128][4];
  std::string decoded_;
};

}  // namespace velmorin::text
