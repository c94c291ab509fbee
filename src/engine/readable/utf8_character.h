#pragma once

#include <cstddef>
#include <string_view>

#include "text/cp437.h"

namespace velmorin::readable {

// The character at the start of a text: how many bytes it takes (at least 1), whether it is a
// whole, valid one, and whether the text ends inside it.
struct Utf8Character {
  std::size_t length;
  bool valid;
  bool cut;
};

inline Utf8Character Utf8CharacterAt(std::string_view text) {
  const auto* const p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t length = text::Utf8SequenceLength(p[0]);
  if (length == 0) return {1, false, false};
  for (std::size_t i = 1; i < length; ++i) {
    if (i == text.size()) return {i, false, true};
    if ((p[i] & 0xC0) != 0x80) return {i, false, false};
  }
  // Overlong forms, surrogates and values past U+10FFFF, which the lead byte alone does not
  // rule out.
  if ((p[0] == 0xE0 && p[1] < 0xA0) || (p[0] == 0xED && p[1] >= 0xA0) ||
      (p[0] == 0xF0 && p[1] < 0x90) || (p[0] == 0xF4 && p[1] >= 0x90)) {
    return {length, false, false};
  }
  return {length, true, false};
}

}  // namespace velmorin::readable
