#pragma once

#include "console/console.h"

namespace velmorin::frontend {

// The title line naming the program and its version, then an empty line; printed wherever the
// cursor stands, the screen is not cleared.
void PrintBanner(console::Console& console);

}  // namespace velmorin::frontend
