#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmorin::engine {

// The two alphabets that define the character translation: the byte at a position of the
// source alphabet becomes the byte at the same position of the target alphabet (Latin-1 in,
// code page 437 out). Both are 100 bytes long.
std::string_view SourceAlphabet();
std::string_view TargetAlphabet();

// The translation as a table of all 256 byte values, built once from the two alphabets.
class TranslationTable {
 public:
  // Marks a byte that the translation drops. No byte translates to 0.
  static constexpr std::uint8_t kDropped = 0;

  TranslationTable();

  // The byte that `b` becomes, or kDropped.
  std::uint8_t operator[](std::uint8_t b) const { return table_[b]; }

 private:
  std::array<std::uint8_t, 256> table_{};
};

// The table built at program start, shared by every conversion.
const TranslationTable& Translation();

}  // namespace velmorin::engine
