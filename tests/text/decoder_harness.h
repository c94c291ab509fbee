#pragma once

#include <string>
#include <string_view>

#include "text/text_decoder.h"

namespace velmorin::testing {

class CollectingSink : public text::DecodedTextSink {
 public:
  void Append(std::string_view utf8) override { text += utf8; }
  std::string text;
};

// Decodes `bytes` with a fresh decoder, cut once at `split` (beyond the end: not cut).
inline std::string DecodeSplit(const text::PageEncoding& encoding, std::string_view bytes,
                               std::size_t split) {
  const auto decoder = text::MakeDecoder(encoding);
  CollectingSink sink;
  if (split > bytes.size()) split = bytes.size();
  decoder->Decode(bytes.substr(0, split), sink);
  decoder->Decode(bytes.substr(split), sink);
  decoder->Finish(sink);
  return sink.text;
}

// Decodes `bytes` with a fresh decoder, fed in pieces of `piece` bytes.
inline std::string DecodeInPieces(const text::PageEncoding& encoding, std::string_view bytes,
                                  std::size_t piece) {
  const auto decoder = text::MakeDecoder(encoding);
  CollectingSink sink;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    decoder->Decode(bytes.substr(at, piece), sink);
  decoder->Finish(sink);
  return sink.text;
}

// The same result whole, cut at every position and fed in pieces of 1 to 7 bytes, or a note
// of where it differs.
inline std::string DecodeAtEverySplit(const text::PageEncoding& encoding, std::string_view bytes) {
  const std::string whole = DecodeSplit(encoding, bytes, bytes.size());
  for (std::size_t split = 0; split < bytes.size(); ++split) {
    if (DecodeSplit(encoding, bytes, split) != whole)
      return "differs when cut at " + std::to_string(split);
  }
  for (std::size_t piece = 1; piece <= 7; ++piece) {
    if (DecodeInPieces(encoding, bytes, piece) != whole)
      return "differs in pieces of " + std::to_string(piece);
  }
  return whole;
}

}  // namespace velmorin::testing
