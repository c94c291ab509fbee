/*
 * Sorts characters into dropped, space or shown with a column width, and finds the boundaries of
 * grapheme clusters, all from utf8proc's data. Look holds the rules; a table filled from it once
 * answers for characters below kSmallCharacters, and the rest go through Look each time.
 * BreakBeforeAny decides the pairs that the inline BreakBefore cannot settle from the plain flags.
 */
#include "text/character_properties.h"

#include <utf8proc.h>

namespace velmorin::text {

namespace {

CharacterProperties Look(char32_t c) {
  switch (c) {
    case 0x0D:
      return {CharacterKind::kDropped, 0};
    // The no-break spaces are shown as they are and never break.
    case 0x00A0:
    case 0x2007:
    case 0x202F:
      return {CharacterKind::kShown, 1};
    // White space of Unicode.
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x20:
    case 0x85:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x205F:
    case 0x3000:
      return {CharacterKind::kSpace, 1};
    default:
      break;
  }
  if (c >= 0x2000 && c <= 0x200A) return {CharacterKind::kSpace, 1};
  const auto code = static_cast<utf8proc_int32_t>(c);
  // The white-space controls must have returned above: tab and line feed are of category Cc too
  // and would be dropped here.
  if (utf8proc_category(code) == UTF8PROC_CATEGORY_CC) return {CharacterKind::kDropped, 0};
  return {CharacterKind::kShown, static_cast<unsigned char>(utf8proc_charwidth(code))};
}

// The characters of the Basic Multilingual Plane, looked up once (about a millisecond).
struct Table {
  CharacterProperties properties[kSmallCharacters];
  bool plain[kSmallCharacters];
  Table() {
    for (char32_t c = 0; c < kSmallCharacters; ++c) {
      properties[c] = Look(c);
      plain[c] = utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass ==
                 UTF8PROC_BOUNDCLASS_OTHER;
    }
  }
};

const Table& SmallTable() {
  // Built on the first call and kept to the end of the program, so pointers into it may be held.
  static const Table kTable;
  return kTable;
}

}  // namespace

const CharacterProperties* SmallCharacterProperties() {
  return SmallTable().properties;
}

const bool* SmallPlainCharacters() {
  return SmallTable().plain;
}

CharacterProperties PropertiesOf(char32_t c) {
  return c < kSmallCharacters ? SmallCharacterProperties()[c] : Look(c);
}

bool ClusterBoundaries::BreakBeforeAny(char32_t c) {
  const char32_t previous = previous_;
  previous_ = c;
  // With no pair to judge yet, state_ stays as it is; from the next call on it carries context
  // from pair to pair.
  if (previous == kNone) return true;
  return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                          static_cast<utf8proc_int32_t>(c), &state_);
}

}  // namespace velmorin::text
