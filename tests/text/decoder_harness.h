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

// The same result whole and cut at every position, or a note of where it differs.
inline std::string DecodeAtEverySplit(const text::PageEncoding& encoding, std::string_view bytes) {
  const std::string whole = DecodeSplit(encoding, bytes, bytes.size());
  for (std::size_t split = 0; split < bytes.size(); ++split) {
    if (DecodeSplit(encoding, bytes, split) != whole)
      return "differs when cut at " + std::to_string(split);
  }
  return whole;
}

}  // namespace velmorin::testing
