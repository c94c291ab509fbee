#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/ascii_case.h"
#include "engine/tag_rules.h"

namespace velmorin::engine {

namespace tag_filter {

// Bit n stands for a length of n bytes, bit 15 for 15 or more.
inline constexpr std::size_t kLongLength = 15;
constexpr std::uint16_t Lengths(const TagRule& rule) {
  const std::size_t n = rule.word.size();
  return rule.match == TagMatch::kEquals ? std::uint16_t(1u << n) : std::uint16_t(0xFFFFu << n);
}

// The first bytes of the words, and the second bytes of the words that have one; a byte's
// place in a set is 1 + its index, 0 for a byte in neither.
inline constexpr std::size_t kMaxSet = 16;
struct ByteSet {
  std::array<char, kMaxSet> bytes{};
  std::size_t size = 0;
  constexpr std::size_t PlaceOf(char b) const {
    for (std::size_t i = 0; i < size; ++i) {
      if (bytes[i] == b) return i + 1;
    }
    return 0;
  }
  constexpr void Add(char b) {
    if (PlaceOf(b) == 0) bytes[size++] = b;
  }
};

struct Tables {
  std::array<std::uint8_t, 256> first{};   // the place of the byte, any case, among firsts
  std::array<std::uint8_t, 256> second{};  // the same among seconds
  std::uint16_t lengths[kMaxSet + 1][kMaxSet + 1]{};  // [first][second]: lengths that may match
};

// Every rule, with text on or off.
template <typename Visit>
constexpr void ForEachRule(Visit visit) {
  for (const TagRule& rule : kTextOffRules) visit(rule);
  for (const TagRule& rule : kTextOnRules) visit(rule);
}

// Built from the rules: for each word, its first two bytes (only the first for a word of one
// byte) and the lengths a tag text may have to match it.
constexpr Tables Build() {
  ByteSet firsts;
  ByteSet seconds;
  ForEachRule([&](const TagRule& rule) {
    firsts.Add(rule.word[0]);
    if (rule.word.size() > 1) seconds.Add(rule.word[1]);
  });
  Tables t;
  for (int b = 0; b < 256; ++b) {
    const char lower = static_cast<char>(LowerAscii(static_cast<unsigned char>(b)));
    t.first[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(firsts.PlaceOf(lower));
    t.second[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(seconds.PlaceOf(lower));
  }
  ForEachRule([&](const TagRule& rule) {
    std::uint16_t* const row = t.lengths[firsts.PlaceOf(rule.word[0])];
    if (rule.word.size() == 1) {
      for (std::size_t s = 0; s <= kMaxSet; ++s) row[s] |= Lengths(rule);
    } else {
      row[seconds.PlaceOf(rule.word[1])] |= Lengths(rule);
    }
  });
  return t;
}

static_assert(LongestTagWord() < kLongLength);

inline constexpr Tables kTables = Build();

}  // namespace tag_filter

// Whether a tag may have a rule, told from its length and first two bytes as
// read (any case). Most tags of a page have none ("a", "span", "/a", "li", "td"), and this
// spares them being kept and matched against the rules one by one. It errs only on the safe
// side: a tag it lets through may still have no rule. `text`: the tag's `length` bytes, then
// a readable byte.
inline bool TagMayHaveRule(const unsigned char* text, std::size_t length) {
  if (length == 0) return false;
  const tag_filter::Tables& t = tag_filter::kTables;
  const std::uint16_t lengths = t.lengths[t.first[text[0]]][t.second[text[1]]];
  return (lengths >> (length < tag_filter::kLongLength ? length : tag_filter::kLongLength)) & 1u;
}

}  // namespace velmorin::engine
