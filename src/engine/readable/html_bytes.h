#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/readable/html_token.h"
#include "text/utf8.h"

// The bytes of HTML as the tokenizer's states and its fast paths both read them.
namespace velmorin::readable::html_bytes {

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

inline bool IsAlpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
inline bool IsAlphanumeric(int c) {
  return IsAlpha(c) || IsDigit(c);
}
inline bool IsHexDigit(int c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool IsWhitespace(int c) {
  return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}
inline char ToLower(int c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}
inline std::uint32_t HexValue(int c) {
  if (IsDigit(c)) return static_cast<std::uint32_t>(c - '0');
  return static_cast<std::uint32_t>(ToLower(c) - 'a' + 10);
}

inline bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [](char a, char b) { return ToLower(static_cast<unsigned char>(a)) == b; });
}

// Appends what fits under `bound`; the cut may fall inside a character, which
// DropCutCharacter takes away when the text is complete.
inline void AppendBounded(std::string& to, std::string_view bytes, std::size_t bound) {
  if (to.size() < bound) to.append(bytes.substr(0, bound - to.size()));
}

// The length of `text` without a character cut at `bound`.
inline std::size_t CompleteLength(std::string_view text, std::size_t bound) {
  if (text.size() < bound) return text.size();  // nothing was cut
  std::size_t lead = text.size();
  while (lead > 0 && text.size() - lead < 4) {
    --lead;
    if ((static_cast<unsigned char>(text[lead]) & 0xC0) != 0x80) break;
  }
  if (lead < text.size() &&
      lead + text::Utf8CharacterLength(static_cast<unsigned char>(text[lead])) > text.size()) {
    return lead;
  }
  return text.size();
}

inline void DropCutCharacter(std::string& text, std::size_t bound) {
  text.resize(CompleteLength(text, bound));
}

// `bytes` in ASCII lower case, cut at kMaxNameLength.
inline void AppendLowered(std::string& to, std::string_view bytes) {
  const std::size_t start = to.size();
  AppendBounded(to, bytes, kMaxNameLength);
  for (std::size_t i = start; i < to.size(); ++i) {
    if (to[i] >= 'A' && to[i] <= 'Z') to[i] = static_cast<char>(to[i] + ('a' - 'A'));
  }
}

// The bytes that end a run of a tag name, an attribute name, an unquoted attribute value, text.
struct StopTable {
  bool stops[256] = {};
  constexpr explicit StopTable(std::string_view bytes) {
    for (const char b : bytes) stops[static_cast<unsigned char>(b)] = true;
  }
};
inline constexpr StopTable kTagNameStops(std::string_view("\t\n\f \r\0/>", 8));
inline constexpr StopTable kAttributeNameStops(std::string_view("\t\n\f \r\0/>=", 9));
inline constexpr StopTable kUnquotedValueStops(std::string_view("\t\n\f \r\0&>", 8));
inline constexpr StopTable kTextStops(std::string_view("<&\r\0", 4));  // of text in data

// The bytes of a tag's or an attribute's name as its fast path reads them: a stop, a letter
// in upper case (to be lowered), or any other byte of the name.
inline constexpr unsigned char kNameByte = 0;
inline constexpr unsigned char kNameUpper = 1;
inline constexpr unsigned char kNameStop = 2;
struct NameBytes {
  unsigned char kinds[256] = {};
  constexpr explicit NameBytes(const StopTable& stops) {
    for (int b = 0; b < 256; ++b) {
      if (stops.stops[b]) {
        kinds[b] = kNameStop;
      } else if (b >= 'A' && b <= 'Z') {
        kinds[b] = kNameUpper;
      }
    }
  }
};
inline constexpr NameBytes kTagNameBytes(kTagNameStops);
inline constexpr NameBytes kAttributeNameBytes(kAttributeNameStops);

inline std::string_view View(const unsigned char* from, const unsigned char* to) {
  return {reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from)};
}

}  // namespace velmorin::readable::html_bytes
