#pragma once

#include <string>
#include <string_view>

namespace velmorin::frontend {

// Parameter number `n` (counting from 1) of the command tail (normalised; it is trimmed here),
// split as ParameterCount counts. A switch keeps its "/" ("A.HTM/NC" gives "A.HTM", then
// "/NC"); a "/" followed by a space or another "/" is the parameter "/" on its own. Empty when
// n is below 1, above the count or not a whole number.
std::string PARAMSTR(std::string_view tail, double n);

}  // namespace velmorin::frontend
