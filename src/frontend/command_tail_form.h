#pragma once

#include <string>
#include <string_view>

namespace velmorin::frontend {

// The command tail as the program reads it: leading spaces removed, cut at the first carriage
// return or zero byte, letters a-z turned into A-Z. So every name reaches the program in upper
// case.
std::string NormaliseCommandTail(std::string_view raw_tail);

// The normalised tail without leading and trailing spaces; the parameters are split from it.
// Only the space counts here: a tab is an ordinary byte.
std::string_view TrimmedTail(std::string_view normalised_tail);

}  // namespace velmorin::frontend
