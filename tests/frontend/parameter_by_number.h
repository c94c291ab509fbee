#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/dos_command_line.h"

namespace velmorin::testing {

// The oracle of the one-pass ParameterList: parameter number `n` (counting from 1) of the
// command tail (normalised; it is trimmed here), read on its own by walking the whole tail
// anew, split as ParameterCount counts. A switch keeps its "/" ("A.HTM/NC" gives "A.HTM", then
// "/NC"); a "/" followed by a space or another "/" is the parameter "/" on its own. Empty when
// n is below 1, above the count or not a whole number.
inline std::string ParameterByNumber(std::string_view tail, double n) {
  std::string result;
  std::size_t k = 1;
  bool in_separators = false;
  for (const char b : frontend::TrimmedTail(tail)) {
    if (b == ' ' || b == '/') {
      if (!in_separators) ++k;
      in_separators = true;
      // The slash opens the switch it belongs to; the next byte continues it.
      if (b == '/' && static_cast<double>(k) == n) {
        result = "/";
        in_separators = false;
      }
    } else {
      in_separators = false;
      if (static_cast<double>(k) == n) result.push_back(b);
    }
  }
  return result;
}

// Parameters 1 to ParameterCount(tail), each read on its own.
inline std::vector<std::string> ParametersOneByOne(std::string_view tail) {
  std::vector<std::string> parameters;
  for (std::size_t n = 1; n <= frontend::ParameterCount(tail); ++n) {
    parameters.push_back(ParameterByNumber(tail, static_cast<double>(n)));
  }
  return parameters;
}

}  // namespace velmorin::testing
