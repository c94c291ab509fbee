#pragma once

#include <cstdint>

#include "console/console.h"
#include "engine/progress_listener.h"

namespace velmorin::frontend {

// The percentage completed, on the current row: the digits and "% completed." from column 2,
// then the cursor visible on column 1. The text only grows as the percentage rises, so nothing
// stale is left. After drawing, a pending keyboard break or termination request throws
// BreakRequest.
class ProgressDisplay : public engine::ProgressListener {
 public:
  // `size`: the bytes of the HTML file, as the summary showed it.
  ProgressDisplay(console::Console& console, std::uint64_t size);

  // Draws floor((size - remaining) * 100 / size), computed exactly for any 64-bit size, and
  // returns the largest remaining count below `remaining` at which that number changes (0 once
  // everything is read), so every percentage a redraw per byte would show is drawn, in order.
  std::uint64_t OnProgress(std::uint64_t remaining) override;

 private:
  void Draw(std::uint64_t percent);

  console::Console& console_;
  std::uint64_t size_;
};

}  // namespace velmorin::frontend
