#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/failure_region.h"
#include "scripted_console.h"

namespace velmorin::testing {

// Records the failure region in force whenever something polls a key or draws.
class RegionConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  std::string PollKey() override {
    regions.push_back(frontend::FailureRegionScope::Current());
    return ScriptedConsole::PollKey();
  }
  void Print(std::string_view text, bool end_line) override {
    regions.push_back(frontend::FailureRegionScope::Current());
    ScriptedConsole::Print(text, end_line);
  }
  std::vector<frontend::FailureRegion> regions;
};

}  // namespace velmorin::testing
