#pragma once

#include "console/console.h"

namespace velmorin::frontend {

// Blanks columns 1 to 79 of the current row (column 80 is left alone, so nothing wraps) and puts
// the cursor back on column 1 of that row. Runs in the settings failure region.
void ClearLine(console::Console& console);

}  // namespace velmorin::frontend
