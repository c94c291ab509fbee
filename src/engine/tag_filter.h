#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmorin::engine {

namespace tag_filter {

// Bit n stands for a length of n bytes, bit 15 for 15 or more.
constexpr std::uint16_t Exactly(std::size_t n) {
  return std::uint16_t(1u << n);
}
constexpr std::uint16_t AtLeast(std::size_t n) {
  return std::uint16_t(0xFFFFu << n);
}

inline constexpr char kFirsts[] = "bchpt/";
inline constexpr char kSeconds[] = "rloetihbpc";

struct Tables {
  std::array<std::uint8_t, 256> first{};   // 1 + the place in kFirsts, any case; else 0
  std::array<std::uint8_t, 256> second{};  // 1 + the place in kSeconds, any case; else 0
  std::uint16_t lengths[7][11]{};          // [first][second]: the lengths that may match
};

constexpr int PlaceIn(const char* set, char b) {
  for (int i = 0; set[i] != 0; ++i) {
    if (set[i] == b) return i + 1;
  }
  return 0;
}

constexpr Tables Build() {
  Tables t;
  for (int b = 0; b < 256; ++b) {
    const char lower = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
    t.first[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(PlaceIn(kFirsts, lower));
    t.second[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(PlaceIn(kSeconds, lower));
  }
  // A word whose second byte matters: its first two bytes and its lengths.
  auto word = [&t](char b1, char b2, std::uint16_t lengths) {
    t.lengths[PlaceIn(kFirsts, b1)][PlaceIn(kSeconds, b2)] |= lengths;
  };
  // A word of one byte, or a prefix of one byte: any second byte.
  auto any_second = [&t](char b1, std::uint16_t lengths) {
    for (std::uint16_t& entry : t.lengths[PlaceIn(kFirsts, b1)]) entry |= lengths;
  };
  word('/', 't', Exactly(6) | Exactly(3));   // "/title", "/tr"
  word('/', 'h', AtLeast(2));                // "/html", "/h..."
  word('/', 'b', Exactly(5) | Exactly(11));  // "/body", "/blockquote"
  word('/', 'p', Exactly(2));                // "/p"
  word('/', 'c', Exactly(7));                // "/center"
  word('b', 'r', AtLeast(2));                // "br..."
  word('b', 'l', Exactly(10));               // "blockquote"
  word('b', 'o', AtLeast(4));                // "body..." (opens the document)
  word('t', 'r', Exactly(2));                // "tr"
  word('t', 'i', Exactly(5));                // "title" (opens the document)
  word('c', 'e', Exactly(6));                // "center"
  any_second('p', Exactly(1));               // "p"
  any_second('h', AtLeast(1));               // "h...", "html"
  return t;
}

inline constexpr Tables kTables = Build();

}  // namespace tag_filter

// Whether a tag may have a rule, told from its length and first two bytes as read (any case).
// Most tags of a page have none ("a", "span", "/a", "li", "td"), and this spares them being
// kept and matched against the rules one by one. It errs only on the safe side: a tag it lets
// through may still have no rule. `text`: the tag's `length` bytes, then a readable byte.
inline bool TagMayHaveRule(const unsigned char* text, std::size_t length) {
  if (length == 0) return false;
  const tag_filter::Tables& t = tag_filter::kTables;
  const std::uint16_t lengths = t.lengths[t.first[text[0]]][t.second[text[1]]];
  return (lengths >> (length < 15 ? length : 15)) & 1u;
}

}  // namespace velmorin::engine
