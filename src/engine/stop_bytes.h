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
// text. Every other byte, from 0x80 up too, is a character of the text; nothing here depends
// on the default reading's alphabet.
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

// Whether the stops have the shape the kernels mark: every ASCII control and DEL, every byte
// from 0x80 up or none of them, and printable bytes compared one by one.
template <bool (*kIsStop)(unsigned char)>
constexpr bool HasKernelShape() {
  for (int b = 0; b < 0x100; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if ((b < 0x20 || b == 0x7F) && !kIsStop(byte)) return false;
    if (b >= 0x80 && kIsStop(byte) != kIsStop(0x80)) return false;
  }
  return true;
}

}  // namespace stop_bytes

// The bytes that end a run of text in one reading, in the form the kernels mark them: each
// reading's mark-up pass finds its own runs, and an edit of one reading's alphabet leaves the
// other's runs as they are.
template <bool (*kIsStop)(unsigned char)>
struct TextStops {
  static_assert(stop_bytes::HasKernelShape<kIsStop>(),
                "the kernels mark the controls, DEL, the bytes from 0x80 up or none, and a "
                "few printable bytes");
  static constexpr bool Is(unsigned char b) { return kIsStop(b); }
  // Whether every byte from 0x80 up is a stop (else none is).
  static constexpr bool kHighBytes = kIsStop(0x80);
  // The stops inside printable ASCII, which the kernels compare one by one.
  static constexpr auto kPrintable = stop_bytes::ListPrintable<kIsStop>();
};

// The default reading: a run is copied as it is, so it ends at every byte its alphabet
// changes or drops.
using DefaultTextStops = TextStops<IsTextStop>;
// The /Unicode reading, whose alphabet is every character but the controls.
using UnicodeTextStops = TextStops<IsUnicodeTextStop>;

// The default text stops inside printable ASCII ("&", "<", ">", and the two bytes the
// translation drops there, "`" and "|").
inline constexpr auto kPrintableTextStops = DefaultTextStops::kPrintable;
// The tag stops inside printable ASCII; the line feed besides.
inline constexpr auto kPrintableTagStops = stop_bytes::ListPrintable<IsTagStop>();
static_assert(IsTagStop('\n') && stop_bytes::CountPrintable<IsTagStop>() + 1 == 3,
              "the kernels look for the line feed and the printable tag stops only");

}  // namespace velmorin::engine
