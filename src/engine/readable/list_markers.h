#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/readable/html_token.h"

namespace velmorin::readable {

// The marker in front of a list item: a bullet for `ul` and `menu`, a number for `ol`.
//
// The bullets by nesting level (the list's depth among the lists around it, 1 for a list in
// none), repeating after the fourth: "∙" "-" "+" "*". Each is a printable byte of code page
// 437 (0xF9, then ASCII), so the text reads the same with and without /U; the round bullet
// U+2022 is left out because code page 437 has it only as the control byte 7.
std::string_view BulletOfLevel(int level);

// How an `ol` numbers its items: the `type` attribute's five kinds.
enum class Numbering : unsigned char {
  kDecimal,
  kLowerAlpha,
  kUpperAlpha,
  kLowerRoman,
  kUpperRoman
};

// The kind named by a `type` attribute ("1", "a", "A", "i", "I"); `fallback` for any other.
Numbering NumberingNamed(std::string_view type, Numbering fallback);

// `value` written as `numbering` writes it, followed by "." (e.g. "iv."). Numbers that a kind
// cannot write (0 and below for letters, outside 1..3999 for roman numerals) are written in
// decimal, as browsers write them.
void AppendNumberMarker(std::string& out, long long value, Numbering numbering);

// An integer attribute (start, value) read as HTML reads integers: leading white space, an
// optional sign, digits; anything after the digits is ignored. False when there are no digits.
// Values beyond ±10^15 are held there.
bool ParseInteger(std::string_view text, long long& value);

// Finds the attribute `name` and sets `value` to its value; false (and `value` unchanged) when
// the element has none.
bool FindAttribute(std::span<const Attribute> attributes, std::string_view name,
                   std::string_view& value);

}  // namespace velmorin::readable
