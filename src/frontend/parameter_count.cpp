/*
 * Scans the trimmed tail once, counting from one; the flag lets only the first byte of a separator
 * run count, so "A /B" gives 2.
 */
#include "frontend/parameter_count.h"

#include "frontend/command_tail_form.h"

namespace velmorin::frontend {

std::size_t ParameterCount(std::string_view tail) {
  const std::string_view trimmed = TrimmedTail(tail);
  std::size_t count = trimmed.empty() ? 0 : 1;
  bool in_separators = false;
  for (const char b : trimmed) {
    if (b == ' ' || b == '/') {
      if (!in_separators) ++count;
      in_separators = true;
    } else {
      in_separators = false;
    }
  }
  return count;
}

}  // namespace velmorin::frontend
