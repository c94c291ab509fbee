#pragma once

#include <string>
#include <string_view>

namespace velmorin::frontend {

// Case changes touch the ASCII letters only; every other byte (code page 437 letters included)
// passes unchanged.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

}  // namespace velmorin::frontend
