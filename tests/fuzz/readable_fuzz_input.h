#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/utf8_decoder.h"

namespace velmorin::fuzzing {

// The bytes as the decoder hands them to the readable reading: valid UTF-8.
inline std::string DecodedUtf8(std::string_view bytes) {
  struct Collect : text::DecodedTextSink {
    void Append(std::string_view utf8) override { text += utf8; }
    std::string text;
  } collect;
  text::Utf8Decoder decoder;
  decoder.Decode(bytes, collect);
  decoder.Finish(collect);
  return collect.text;
}

// Calls `feed` with `text` in pieces of the sizes given, in turn. With `whole_characters`
// each piece is moved on to the next character boundary, as the decoder hands text over.
template <typename Feed>
void FeedInTurns(std::string_view text, const std::array<std::size_t, 4>& pieces,
                 bool whole_characters, Feed feed) {
  std::size_t next = 0;
  while (!text.empty()) {
    std::size_t n = std::min(std::max<std::size_t>(pieces[next++ % pieces.size()], 1), text.size());
    while (whole_characters && n < text.size() &&
           (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
      ++n;
    }
    feed(text.substr(0, n));
    text.remove_prefix(n);
  }
}

}  // namespace velmorin::fuzzing
