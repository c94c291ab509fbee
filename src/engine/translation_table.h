#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmorin::engine {

// The two alphabets that define the character translation: the byte at a position of the
// source alphabet becomes the byte at the same position of the target alphabet (Latin-1 in,
// code page 437 out). Both are 100 bytes long: 64 letters, digits and "!", the double quote,
// then 27 signs and eight letters of each set. Everything the engine knows of which bytes are
// text is derived from these two strings.
inline constexpr std::string_view kSourceAlphabet =
    " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!"
    "\""
    "#%&/()=+?'*@\x9C${[]}\\^~;:_,.-"
    "\xE5\xE4\xF6\xFC\xC5\xC4\xD6\xDC";
inline constexpr std::string_view kTargetAlphabet =
    " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!"
    "\""
    "#%&/()=+?'*@\x9C${[]}\\^~;:_,.-"
    "\x86\x84\x94\x81\x8F\x8E\x99\x9A";
static_assert(kSourceAlphabet.size() == 100 && kTargetAlphabet.size() == 100);

inline std::string_view SourceAlphabet() {
  return kSourceAlphabet;
}
inline std::string_view TargetAlphabet() {
  return kTargetAlphabet;
}

// The translation as a table of all 256 byte values, built from the two alphabets.
class TranslationTable {
 public:
  // Marks a byte that the translation drops. No byte translates to 0.
  static constexpr std::uint8_t kDropped = 0;

  constexpr TranslationTable() {
    // Walk backwards so that the first position of a byte wins, as a search from the front
    // finds.
    for (std::size_t i = kSourceAlphabet.size(); i-- > 0;) {
      table_[static_cast<std::uint8_t>(kSourceAlphabet[i])] =
          static_cast<std::uint8_t>(kTargetAlphabet[i]);
    }
  }

  // The byte that `b` becomes, or kDropped.
  constexpr std::uint8_t operator[](std::uint8_t b) const { return table_[b]; }

  // Whether the translation leaves `b` as it is.
  constexpr bool Unchanged(std::uint8_t b) const { return table_[b] == b; }

 private:
  std::array<std::uint8_t, 256> table_{};
};

inline constexpr TranslationTable kTranslation;

// The table, shared by every conversion.
inline const TranslationTable& Translation() {
  return kTranslation;
}

}  // namespace velmorin::engine
