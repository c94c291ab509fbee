#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmorin::frontend {

// Every parameter of the command tail (normalised; it is trimmed here) in one pass: element
// n - 1 is PARAMSTR(tail, n) for n from 1 to ParameterCount(tail). PARAMSTR reads the whole
// tail for each parameter, which on the longest tail the system allows (some 2 MB, a million
// parameters) would take hours; this takes time in proportion to the tail.
std::vector<std::string> ParameterList(std::string_view tail);

}  // namespace velmorin::frontend
