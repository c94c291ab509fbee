#pragma once

#include <string>
#include <vector>

#include "frontend/program_end.h"

namespace velmorin::frontend {

// The run of the filter command line (see filter_options.h): silent, the text to standard
// output or to files, several pages at once on all cores. Failures go to standard error as
// "velmorin: NAME: what failed"; every way it ends comes back as the exit status.
ExitStatus RunFilter(const std::vector<std::string>& arguments);

}  // namespace velmorin::frontend
