#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "frontend/filter_messages.h"
#include "frontend/filter_options.h"
#include "platform/dos_files.h"

namespace velmorin::frontend {

// The identities of every page of the run, so that no text file is written over one of them.
using PageIdentities = std::set<std::pair<std::uint64_t, std::uint64_t>>;

PageIdentities::value_type Key(const platform::FileIdentity& identity);

// One page of the filter and where its text goes.
struct FilterPage {
  std::string page;                 // "-": standard input
  std::optional<std::string> text;  // none: standard output
};

struct FilterPageRun {
  const FilterOptions& options;
  FilterMessages& messages;
  const PageIdentities& pages;
  // The only page of the run: it may take the cores (slices) and threads of its own; among
  // several, each converts on its worker's thread alone.
  bool alone = true;
};

// Converts the page exactly as the DOS run would. A failure (the page, the text file, a text
// file that exists without -f or is one of the pages) is reported and returns false. A stop
// request throws BreakRequest, a reader of standard output gone platform::BrokenPipe.
bool ConvertFilterPage(const FilterPage& job, const FilterPageRun& run);

}  // namespace velmorin::frontend
