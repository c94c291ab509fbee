#pragma once

#include <cstdint>

namespace velmorin::text {

// What a character of the page becomes in the text file.
enum class CharacterKind : unsigned char {
  kDropped,  // a control character (a carriage return too, so that CR LF ends a line once)
  kSpace,    // white space that may break a line (a tab, an em space, ...): written as a space
  kShown,    // everything else, the no-break spaces included (they never break a line)
};

struct CharacterProperties {
  CharacterKind kind;
  // The columns a terminal gives it: 2 for wide East Asian characters and most emoji, 0 for
  // combining marks and other characters that join the one before.
  unsigned char columns;
};

CharacterProperties PropertiesOf(char32_t c);

// PropertiesOf for every character below kSmallCharacters (the Basic Multilingual Plane,
// where nearly every character of a page lies), as a table built once, when first asked for:
// for callers that look up characters by the thousand.
inline constexpr char32_t kSmallCharacters = 0x10000;
const CharacterProperties* SmallCharacterProperties();

// For each character below kSmallCharacters, whether clusters treat it as a plain character:
// never joined to its neighbours (not a mark, joiner, prepended sign or regional indicator).
const bool* SmallPlainCharacters();

// The boundaries of grapheme clusters (what a reader sees as one character: a letter with its
// combining marks, an emoji sequence), given the characters in order.
class ClusterBoundaries {
 public:
  // True when `c` begins a new cluster (always for the first character).
  bool BreakBefore(char32_t c) {
    // Between two plain characters there is always a boundary, and nothing before them
    // matters to what follows (the state starts afresh).
    if (c < kSmallCharacters && previous_ < kSmallCharacters && plain_[c] && plain_[previous_]) {
      previous_ = c;
      state_ = 0;
      return true;
    }
    return BreakBeforeAny(c);
  }
  void Reset() {
    state_ = 0;
    previous_ = kNone;
  }
  // Whether the two tell the same boundaries of whatever characters come next.
  bool operator==(const ClusterBoundaries&) const = default;

 private:
  bool BreakBeforeAny(char32_t c);

  static constexpr char32_t kNone = 0xFFFFFFFF;
  const bool* plain_ = SmallPlainCharacters();
  std::int32_t state_ = 0;
  char32_t previous_ = kNone;
};

}  // namespace velmorin::text
