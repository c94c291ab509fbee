/*
 * Changes case byte by byte on a copy, so the length stays the same and the caller's text is
 * untouched.
 */
#include "frontend/ascii_case.h"

#include "text/ascii.h"

namespace velmorin::frontend {

std::string AsciiUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    c = text::AsciiUpper(c);
  }
  return result;
}

std::string AsciiLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    c = text::AsciiLower(c);
  }
  return result;
}

}  // namespace velmorin::frontend
