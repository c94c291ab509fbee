/*
 * Sorts a code point from U+0080 up into one of the break classes that BreakBetween compares in
 * pairs. BreakClassOf narrows by ascending ranges and passes the ranges with mixed classes to the
 * helpers above it. Nothing is stored, so the result depends on the character alone.
 */
#include "engine/readable/break_classes.h"

namespace velmorin::readable {
namespace {

// CJK symbols and punctuation, U+3000..U+303F: brackets alternate opening and closing.
BreakClass CjkPunctuationClass(char32_t c) {
  if (c == 0x3001 || c == 0x3002 || c == 0x3005 || c == 0x303B || c == 0x301E || c == 0x301F) {
    return BreakClass::kIdeographicClosing;
  }
  if ((c >= 0x3008 && c <= 0x3011) || (c >= 0x3014 && c <= 0x301B)) {
    // Both ranges start at an even code point, so parity tells the sides apart: U+3008 opens,
    // U+3009 closes. U+301D to U+301F break this pattern and are tested by value.
    return c % 2 == 0 ? BreakClass::kIdeographicOpening : BreakClass::kIdeographicClosing;
  }
  if (c == 0x301D) return BreakClass::kIdeographicOpening;
  return BreakClass::kIdeographic;
}

// Small kana and the sound marks: they never begin a line.
bool IsSmallKana(char32_t c) {
  switch (c) {
    case 0x3041:
    case 0x3043:
    case 0x3045:
    case 0x3047:
    case 0x3049:
    case 0x3063:
    case 0x3083:
    case 0x3085:
    case 0x3087:
    case 0x308E:
    case 0x3095:
    case 0x3096:
    case 0x309B:
    case 0x309C:
    case 0x309D:
    case 0x309E:
    case 0x30A0:
    case 0x30A1:
    case 0x30A3:
    case 0x30A5:
    case 0x30A7:
    case 0x30A9:
    case 0x30C3:
    case 0x30E3:
    case 0x30E5:
    case 0x30E7:
    case 0x30EE:
    case 0x30F5:
    case 0x30F6:
    case 0x30FB:
    case 0x30FC:
    case 0x30FD:
    case 0x30FE:
      return true;
    default:
      // The small katakana extensions are one unbroken block, so a range test serves.
      return c >= 0x31F0 && c <= 0x31FF;
  }
}

// Fullwidth forms, U+FF01..U+FF64.
BreakClass FullwidthClass(char32_t c) {
  switch (c) {
    case 0xFF08:
    case 0xFF3B:
    case 0xFF5B:
    case 0xFF5F:
    case 0xFF62:
      return BreakClass::kIdeographicOpening;
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
    case 0xFF3D:
    case 0xFF5D:
    case 0xFF60:
    case 0xFF61:
    case 0xFF63:
    case 0xFF64:
      return BreakClass::kIdeographicClosing;
    default:
      return BreakClass::kIdeographic;
  }
}

}  // namespace

BreakClass BreakClassOf(char32_t c) {
  // ASCII punctuation would come out as kOther here; AsciiBreakClass is the one that knows it.
  if (c < 0x2000) return c == 0x00A0 ? BreakClass::kGlue : BreakClass::kOther;
  if (c < 0x2E80) {
    if (c == 0x202F || c == 0x2007 || c == 0x2060 || c == 0x2011) return BreakClass::kGlue;
    if (c == 0x2026 || c == 0x203C || c == 0x2047 || c == 0x2048 || c == 0x2049) {
      return BreakClass::kClosing;
    }
    return BreakClass::kOther;
  }
  if (c >= 0x3000 && c <= 0x303F) return CjkPunctuationClass(c);
  // Must precede the wide range below, which would make these kIdeographic and allow a break
  // before them: U+3041 is kept off a line's start, while U+3042 may begin one.
  if (IsSmallKana(c)) return BreakClass::kIdeographicClosing;
  // Needs no lower bound, since everything under U+2E80 has already returned.
  if (c <= 0x9FFF) return BreakClass::kIdeographic;  // radicals, kana, bopomofo, ideographs
  if (c >= 0xAC00 && c <= 0xD7A3) return BreakClass::kIdeographic;  // hangul syllables
  if (c >= 0xF900 && c <= 0xFAFF) return BreakClass::kIdeographic;
  if (c >= 0xFE30 && c <= 0xFE4F) return BreakClass::kIdeographic;
  if (c == 0xFEFF) return BreakClass::kGlue;
  if (c >= 0xFF01 && c <= 0xFF64) return FullwidthClass(c);
  // The supplementary ideographic planes; other characters this high, such as emoji at U+1F600,
  // fall through to kOther.
  if (c >= 0x20000 && c <= 0x3FFFD) return BreakClass::kIdeographic;
  return BreakClass::kOther;
}

}  // namespace velmorin::readable
