#pragma once

namespace velmorin::readable {

// What a character allows around it where no space stands: the few line-breaking classes of
// Unicode's line breaking algorithm that text in a line of words needs. Between two Latin
// letters there is no break; next to an ideograph, kana or hangul syllable there is one,
// except before closing punctuation (、。」), after opening punctuation (「（) and next to
// glue (no-break spaces, quotes).
enum class BreakClass : unsigned char {
  kOther,               // letters, digits, most symbols: a break only at a space
  kIdeographic,         // CJK ideographs, kana, hangul syllables, fullwidth letters
  kIdeographicClosing,  // 、。」 small kana, ー: no break before, a break after
  kIdeographicOpening,  // 「（: a break before, none after
  kClosing,             // ) ] } , . : ; ! ? % …: no break before
  kOpening,             // ( [ {: no break after
  kGlue,                // no-break spaces, word joiners, quotes: no break either side
};

// The class of a character from U+0080 up.
BreakClass BreakClassOf(char32_t c);

// The class of an ASCII character (neither a space nor a control).
constexpr BreakClass AsciiBreakClass(char c) {
  switch (c) {
    case '(':
    case '[':
    case '{':
      return BreakClass::kOpening;
    case ')':
    case ']':
    case '}':
    case ',':
    case '.':
    case ':':
    case ';':
    case '!':
    case '?':
    case '%':
      return BreakClass::kClosing;
    case '"':
    case '\'':
      return BreakClass::kGlue;
    default:
      return BreakClass::kOther;
  }
}

// Whether a line may break between a character of class `before` and one of class `after`
// that follows it directly (no space between them).
constexpr bool BreakBetween(BreakClass before, BreakClass after) {
  if (before == BreakClass::kGlue || before == BreakClass::kOpening ||
      before == BreakClass::kIdeographicOpening) {
    return false;
  }
  if (after == BreakClass::kGlue || after == BreakClass::kClosing ||
      after == BreakClass::kIdeographicClosing) {
    return false;
  }
  return before == BreakClass::kIdeographic || before == BreakClass::kIdeographicClosing ||
         after == BreakClass::kIdeographic || after == BreakClass::kIdeographicOpening;
}

}  // namespace velmorin::readable
