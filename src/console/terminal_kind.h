#pragma once

namespace velmorin::console {

// False for a terminal that cannot move its cursor (TERM is "dumb", empty or unset): it gets no
// control sequences, only rows of text.
bool TerminalAddressesCursor();

}  // namespace velmorin::console
