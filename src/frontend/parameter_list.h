#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmorin::frontend {

// Every parameter of the command tail (normalised; it is trimmed here), in one pass and in
// order, ParameterCount(tail) of them: split at each run of spaces and slashes. A switch keeps
// its "/" ("A.HTM/NC" gives "A.HTM", then "/NC"); a tail that begins with "/" gives an empty
// first parameter ("/NC/C" gives "", "/NC", "/C"); a "/" followed by a space or another "/" is
// the parameter "/" on its own, and what follows up to the next run belongs to none ("A//B"
// gives "A", "/"). Reading each parameter by walking the tail anew would take hours on the
// longest tail the system allows (some 2 MB, a million parameters); this takes time in
// proportion to the tail.
std::vector<std::string> ParameterList(std::string_view tail);

}  // namespace velmorin::frontend
