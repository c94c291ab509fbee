#pragma once

// The bytes that end a run, by their plain definitions, for checking the fast searches.
namespace velmorin::testing {

// In a tag and with text off: line feed, "<", ">".
inline bool IsTagStop(unsigned char b) { return b == '\n' || b == '<' || b == '>'; }

// In text: every byte that is not printable ASCII, and "<", ">", "&", "`", "|".
inline bool IsTextStop(unsigned char b) {
  return b < 0x20 || b > 0x7E || b == '<' || b == '>' || b == '&' || b == '`' || b == '|';
}

}  // namespace velmorin::testing
