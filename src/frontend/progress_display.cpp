#include "frontend/progress_display.h"

#include <string>

#include "frontend/failure_region.h"
#include "frontend/program_end.h"
#include "platform/keyboard_break.h"

namespace velmorin::frontend {
namespace {

// Wide enough for (2^64 - 1) * 101.
__extension__ using Wide = unsigned __int128;

}  // namespace

ProgressDisplay::ProgressDisplay(console::Console& console, std::uint64_t size)
    : console_(console), size_(size) {}

std::uint64_t ProgressDisplay::OnProgress(std::uint64_t remaining) {
  // An empty file is complete; a count above the size (never given) counts as nothing read.
  const std::uint64_t done = remaining < size_ ? size_ - remaining : 0;
  const auto percent =
      size_ == 0 ? std::uint64_t{100} : static_cast<std::uint64_t>(Wide{done} * 100 / size_);
  Draw(percent);
  if (platform::StopRequested()) throw BreakRequest{};
  if (percent >= 100 || remaining == 0) return 0;
  // The next percentage needs done' * 100 >= (percent + 1) * size, the least such done' being
  // the ceiling of the quotient; the largest remaining count that gives it is size - done'.
  const Wide needed = (Wide{percent + 1} * size_ + 99) / 100;
  return size_ - static_cast<std::uint64_t>(needed);
}

void ProgressDisplay::Draw(std::uint64_t percent) {
  FailureRegionScope region(FailureRegion::kSettings);
  const int row = console_.CurrentRow();
  console_.SetCursor(row, 2);
  console_.Print(std::to_string(percent) + "% completed.", false);
  console_.SetCursor(row, 1, true);
}

}  // namespace velmorin::frontend
