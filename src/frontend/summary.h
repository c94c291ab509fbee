#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "frontend/run_settings.h"

namespace velmorin::frontend {

// The run summary: four lines restating the settings, with the numbers written as the summary
// writes them.

// The HTML file size for the run summary: plain digits below 10,000,000; from there on at most
// seven significant digits rounded half up, trailing zeros dropped, then E, the sign and at
// least two exponent digits ("1E+07", "1.234568E+07", "1.844674E+19").
std::string FormatFileSize(std::uint64_t size);

// The maximal characters per line for the run summary, in fixed notation: the exact value of
// the float rounded half up to at most seven significant digits, trailing zeros and a bare
// point dropped ("70", "45.5", "100000000000000000000" for 1e20f).
std::string FormatLineWidth(float width);

// Four lines from the cursor on, each ended: both file names in upper case (a to z only; the
// stored names are not changed) with the HTML file's size, the maximal characters per line, and
// whether centred text is enabled. Settings failure region.
void ShowRunSummary(console::Console& console, const RunSettings& settings);

}  // namespace velmorin::frontend
