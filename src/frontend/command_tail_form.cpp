/*
 * Cleans the raw command tail, then trims it for splitting into parameters.
 */
#include "frontend/command_tail_form.h"

#include "frontend/ascii_case.h"

namespace velmorin::frontend {

std::string NormaliseCommandTail(std::string_view raw_tail) {
  const std::size_t first = raw_tail.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string_view tail = raw_tail.substr(first);
  // The explicit length 2 keeps the zero byte in the search set; when neither byte is found, npos
  // keeps the whole tail.
  tail = tail.substr(0, tail.find_first_of(std::string_view("\r\0", 2)));
  return AsciiUpper(tail);
}

std::string_view TrimmedTail(std::string_view normalised_tail) {
  const std::size_t first = normalised_tail.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = normalised_tail.find_last_not_of(' ');
  return normalised_tail.substr(first, last - first + 1);
}

}  // namespace velmorin::frontend
