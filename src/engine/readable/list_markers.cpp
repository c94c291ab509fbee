/*
 * Builds the text in front of list items and reads the attributes that steer it. A caller can look
 * up an attribute with FindAttribute, turn its value into a kind with NumberingNamed or a number
 * with ParseInteger, and pass both to AppendNumberMarker; BulletOfLevel serves lists without
 * numbers. The functions share no changing state.
 */
#include "engine/readable/list_markers.h"

#include <array>
#include <string>

namespace velmorin::readable {
namespace {

constexpr std::array<std::string_view, 4> kBullets = {"\u2219", "-", "+", "*"};
constexpr long long kIntegerBound = 1'000'000'000'000'000;

// There is no zero digit, hence the "- 1" at both places. 28 gives "b" (27 % 26 = 1), leaves 27 /
// 26 = 1, then gives "a"; the digits come out last first and are reversed to "ab". A 64-bit value
// needs at most 14 letters, so the buffer holds it.
void AppendLetters(std::string& out, long long value, char a) {
  // Bijective base 26: a..z, aa..az, ba..
  char digits[16];
  int n = 0;
  for (; value > 0; value = (value - 1) / 26) digits[n++] = static_cast<char>(a + (value - 1) % 26);
  while (n > 0) out += digits[--n];
}

// Takes the largest step that fits until nothing is left. The subtractive pairs are steps of their
// own, so 1994 goes 1000, 900, 90, 4 and gives "MCMXCIV". The steps must stay in falling order.
void AppendRoman(std::string& out, long long value, bool upper) {
  struct Step {
    int value;
    std::string_view lower;
    std::string_view upper;
  };
  static constexpr std::array<Step, 13> kSteps = {{{1000, "m", "M"},
                                                   {900, "cm", "CM"},
                                                   {500, "d", "D"},
                                                   {400, "cd", "CD"},
                                                   {100, "c", "C"},
                                                   {90, "xc", "XC"},
                                                   {50, "l", "L"},
                                                   {40, "xl", "XL"},
                                                   {10, "x", "X"},
                                                   {9, "ix", "IX"},
                                                   {5, "v", "V"},
                                                   {4, "iv", "IV"},
                                                   {1, "i", "I"}}};
  for (const Step& step : kSteps) {
    for (; value >= step.value; value -= step.value) out += upper ? step.upper : step.lower;
  }
}

bool IsAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace

// Levels 1 to 4 take the bullets in order and level 5 starts again ((5 - 1) % 4 = 0); a level
// below 1 gets the first.
std::string_view BulletOfLevel(int level) {
  return kBullets[static_cast<std::size_t>(level < 1 ? 0 : (level - 1) % 4)];
}

// The comparison keeps case, as case is all that tells "a" from "A" and "i" from "I".
Numbering NumberingNamed(std::string_view type, Numbering fallback) {
  if (type == "1") return Numbering::kDecimal;
  if (type == "a") return Numbering::kLowerAlpha;
  if (type == "A") return Numbering::kUpperAlpha;
  if (type == "i") return Numbering::kLowerRoman;
  if (type == "I") return Numbering::kUpperRoman;
  return fallback;
}

void AppendNumberMarker(std::string& out, long long value, Numbering numbering) {
  const bool letters = numbering == Numbering::kLowerAlpha || numbering == Numbering::kUpperAlpha;
  const bool roman = numbering == Numbering::kLowerRoman || numbering == Numbering::kUpperRoman;
  if (letters && value > 0) {
    AppendLetters(out, value, numbering == Numbering::kLowerAlpha ? 'a' : 'A');
  } else if (roman && value > 0 && value < 4000) {
    AppendRoman(out, value, numbering == Numbering::kUpperRoman);
  } else {
    out += std::to_string(value);
  }
  out += '.';
}

// `value` is written just before success, so on false the caller's default stands.
bool ParseInteger(std::string_view text, long long& value) {
  std::size_t at = 0;
  while (at < text.size() && IsAsciiWhitespace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  if (at == text.size() || text[at] < '0' || text[at] > '9') return false;
  long long result = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Digits past the bound are still consumed but no longer added. The last step taken starts
    // below 10^15 and so ends below 10^16, well inside a long long, before the clamp brings it
    // down to 10^15.
    if (result < kIntegerBound) result = result * 10 + (text[at] - '0');
  }
  if (result > kIntegerBound) result = kIntegerBound;
  value = negative ? -result : result;
  return true;
}

// Names are compared byte by byte, and with duplicates the first attribute wins.
bool FindAttribute(std::span<const Attribute> attributes, std::string_view name,
                   std::string_view& value) {
  for (const Attribute& attribute : attributes) {
    if (attribute.name == name) {
      value = attribute.value;
      return true;
    }
  }
  return false;
}

}  // namespace velmorin::readable
