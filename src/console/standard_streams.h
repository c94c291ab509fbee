#pragma once

namespace velmorin::console {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

// True when `fd` is open on a terminal.
bool IsTerminal(int fd);

}  // namespace velmorin::console
