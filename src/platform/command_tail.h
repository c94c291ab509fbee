#pragma once

#include <string>

namespace velmorin::platform {

// The command tail as DOS would deliver it: the program's arguments (after its name) joined by
// single spaces, translated from the locale's encoding into code page 437.
std::string CommandTail(int argc, const char* const* argv);

}  // namespace velmorin::platform
