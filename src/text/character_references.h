#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmorin::text {

// A named character reference of HTML: the name after "&" (with its ";", or without it for the
// legacy names HTML also accepts bare) and the one or two characters it stands for.
struct NamedReference {
  std::string_view name;
  char32_t first;
  char32_t second;  // 0 when the name stands for one character
};

// Every name of the standard, sorted by its bytes.
std::span<const NamedReference> NamedReferences();

// The reference whose name is exactly `name`, or null.
const NamedReference* FindNamedReference(std::string_view name);

// The longest name of the table that the bytes after an "&" begin with, found byte by byte as
// they arrive ("&notit;" is "&not" followed by "it;").
class NamedReferenceMatcher {
 public:
  NamedReferenceMatcher() { Reset(); }
  void Reset();
  // Takes the next byte if some name goes on with it; otherwise returns false, and the byte is
  // not taken.
  bool Take(unsigned char b);
  std::size_t Taken() const { return taken_; }
  // The longest name among the bytes taken so far, or null.
  const NamedReference* Longest() const { return longest_; }

 private:
  std::size_t first_ = 0, last_ = 0;  // the names that begin with the bytes taken: [first_, last_)
  std::size_t taken_ = 0;
  const NamedReference* longest_ = nullptr;
};

// The value of a numeric reference ("&#233;", "&#xE9;") with all its digits; a value beyond
// any character may be given as any number above 0x10FFFF.
inline constexpr std::uint32_t kBeyondUnicode = 0x110000;

// The character a numeric reference stands for, by HTML's rules: 0, a surrogate and a value
// beyond U+10FFFF give U+FFFD; 0x80-0x9F give the Windows-1252 character of that byte where it
// has one; every other value is its own character.
char32_t NumericReferenceCharacter(std::uint32_t value);

}  // namespace velmorin::text
