#pragma once

#include <optional>

#include "console/terminal_controls.h"

namespace velmorin::console {

// The controls of the terminal on `fd`, from its terminfo description (TERM). Empty for a
// terminal that cannot move its cursor along its row, which gets no control sequences, only
// rows of text: TERM "dumb", empty or unset, a TERM without a description, or a description
// without a carriage return or a move to the right. A missing bell or cursor switch is sent as
// nothing; a terminal whose description does not say that it reports its cursor is not asked.
std::optional<TerminalControls> DescribeTerminal(int fd);

}  // namespace velmorin::console
