#pragma once

#include <string>

namespace velmorin::platform {

// The command tail as DOS would deliver it: the program's arguments (after its name) joined by
// single spaces. The bytes stay as the shell gave them, so that a name names the same file
// here as there; only the screen translates them.
std::string CommandTail(int argc, const char* const* argv);

}  // namespace velmorin::platform
