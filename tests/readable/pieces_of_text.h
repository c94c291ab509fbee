#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace velmorin::testing {

// Calls `feed` with `text` in pieces of `piece` bytes (at least one), each moved on to the
// next character boundary, as a decoder hands its UTF-8 over.
template <typename Feed>
void FeedInPieces(std::string_view text, std::size_t piece, Feed feed) {
  piece = std::max<std::size_t>(piece, 1);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t to = std::min(text.size(), at + piece);
    while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
    feed(text.substr(at, to - at));
    at = to;
  }
}

}  // namespace velmorin::testing
