#pragma once

#include <cstddef>
#include <string_view>

namespace velmorin::frontend {

// The number of parameters in the command tail (normalised; it is trimmed here). Each run of
// adjacent spaces and slashes starts one more parameter: "A  B" has 2, "A/NC" has 2, "/NC/C"
// has 3 (the first one empty). An empty tail has none.
std::size_t ParameterCount(std::string_view tail);

}  // namespace velmorin::frontend
