#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmorin::engine {

// The code page 437 letter of a named entity ("ouml" gives 0x94), compared exactly, case
// included; nothing for every name outside the table of eight.
std::optional<char> DecodeEntity(std::string_view name);

// The longest name in the table: the entity text never needs to hold more.
inline constexpr std::size_t kLongestEntityName = 6;

// A name of at most seven bytes as one number: its bytes from the lowest up, its length in
// the top byte. (Eight bytes read from memory on a little-endian processor, masked to the
// name, give the same.)
constexpr std::uint64_t EntityKey(std::string_view name) {
  std::uint64_t key = std::uint64_t{name.size()} << 56;
  for (std::size_t i = 0; i < name.size() && i < 7; ++i) {
    key |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  }
  return key;
}

// DecodeEntity of the name whose EntityKey is `key`.
std::optional<char> DecodeEntityKey(std::uint64_t key);

}  // namespace velmorin::engine
