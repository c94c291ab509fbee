#pragma once

#include <string_view>

namespace velmorin::frontend {

// The values the build configures: the maker's contact addresses and the program's version.
std::string_view ContactEmail();
std::string_view HomepageAddress();
std::string_view ProgramVersion();

}  // namespace velmorin::frontend
