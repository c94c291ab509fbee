#pragma once

#include <array>
#include <cstddef>

#include "engine/translation_table.h"

namespace velmorin::engine {

// The bytes that end a run in each mark-up state, derived from the translation alphabets and
// the bytes with a meaning of their own, so that a change of either is one edit.

// In a tag and with text off: the bytes the loop tests before it looks at the tag.
constexpr bool IsTagStop(unsigned char b) {
  return b == '\n' || b == '<' || b == '>';
}

// In ordinary text: every byte that may not be copied as it is, that is every byte outside
// printable ASCII (control bytes, DEL, everything from 0x80 up, which the kernels find by
// range), every byte the translation changes or drops, and the bytes with a meaning in text.
constexpr bool IsTextStop(unsigned char b) {
  return b < 0x20 || b >= 0x7F || !kTranslation.Unchanged(b) || b == '<' || b == '>' || b == '&';
}

// In the text of the /Unicode reading: the ASCII controls, DEL and the bytes with a meaning in
// text. Every other byte, from 0x80 up too, is a character of the text, whatever the default
// alphabet makes of it.
constexpr bool IsUnicodeTextStop(unsigned char b) {
  return b < 0x20 || b == 0x7F || b == '<' || b == '>' || b == '&';
}

namespace stop_bytes {

template <bool (*kIsStop)(unsigned char)>
constexpr std::size_t CountPrintable() {
  std::size_t n = 0;
  for (int b = 0x20; b < 0x7F; ++b) n += kIsStop(static_cast<unsigned char>(b)) ? 1u : 0u;
  return n;
}

template <bool (*kIsStop)(unsigned char)>
constexpr auto ListPrintable() {
  std::array<unsigned char, CountPrintable<kIsStop>()> list{};
  std::size_t n = 0;
  for (int b = 0x20; b < 0x7F; ++b) {
    if (kIsStop(static_cast<unsigned char>(b))) list[n++] = static_cast<unsigned char>(b);
  }
  return list;
}

}  // namespace stop_bytes

// The text stops inside printable ASCII, which the kernels compare one by one ("&", "<", ">",
// and the two bytes the translation drops there, "`" and "|").
inline constexpr auto kPrintableTextStops = stop_bytes::ListPrintable<IsTextStop>();
// The tag stops inside printable ASCII; the line feed besides.
inline constexpr auto kPrintableTagStops = stop_bytes::ListPrintable<IsTagStop>();
// The /Unicode reading finds its stops among the default text stops that the kernels mark, so
// those must be all of its own and more.
static_assert(
    [] {
      for (int b = 0; b < 0x100; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (IsUnicodeTextStop(byte) && !IsTextStop(byte)) return false;
      }
      return true;
    }(),
    "every /Unicode text stop is a marked text stop");
static_assert(IsTagStop('\n') && stop_bytes::CountPrintable<IsTagStop>() + 1 == 3,
              "the kernels look for the line feed and the printable tag stops only");

}  // namespace velmorin::engine
