#pragma once

namespace velmorin::console {

// The rows of the terminal open on `fd`, as the terminal tells; 0 when it does not.
int TerminalHeight(int fd);
// Its columns, as it tells; 0 when it does not.
int TerminalWidth(int fd);

}  // namespace velmorin::console
