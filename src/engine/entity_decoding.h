#pragma once

#include <optional>
#include <string_view>

namespace velmorin::engine {

// The code page 437 letter of a named entity ("ouml" gives 0x94), compared exactly, case
// included; nothing for every name outside the table of eight.
std::optional<char> DecodeEntity(std::string_view name);

// The longest name in the table: the entity text never needs to hold more.
inline constexpr std::size_t kLongestEntityName = 6;

}  // namespace velmorin::engine
