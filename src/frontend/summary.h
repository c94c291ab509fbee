#pragma once

#include "console/console.h"
#include "frontend/run_settings.h"

namespace velmorin::frontend {

// Four lines from the cursor on, each ended: both file names in upper case (a to z only; the
// stored names are not changed) with the HTML file's size, the maximal characters per line, and
// whether centred text is enabled. Settings failure region.
void ShowRunSummary(console::Console& console, const RunSettings& settings);

}  // namespace velmorin::frontend
