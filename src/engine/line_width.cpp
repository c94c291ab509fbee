/*
 * Derives the whole-number limits of a line width once, in the constructor; only the centring
 * count is worked out per call, from the exact width.
 */
#include "engine/line_width.h"

#include <cmath>
#include <limits>

namespace velmorin::engine {
namespace {

// Above this no text can be long enough to be cut; positions would not fit in 64 bits.
constexpr double kLargestCuttingWidth = 0x1p62;

std::uint64_t RoundHalfEven(double x) {
  return static_cast<std::uint64_t>(std::nearbyint(x));
}

}  // namespace

LineWidth::LineWidth(float width)
    : width_(std::isfinite(width) && width >= kMinimum ? width : kMinimum) {
  const double w = width_;
  // Leaves the break window empty and the hyphen cut 0.
  if (w > kLargestCuttingWidth) {
    fit_limit_ = std::numeric_limits<std::uint64_t>::max();
    return;
  }
  fit_limit_ = static_cast<std::uint64_t>(std::ceil(w + 1.0));
  for (int k = 0; k <= 21; ++k) {
    const std::uint64_t position = RoundHalfEven(w + 1.0 - k);
    // Half-even rounding can repeat a position: for W = 45.5, 46.5 and 45.5 both give 46, so the
    // window runs 46, 44, ... 26.
    if (window_size_ == 0 || window_[window_size_ - 1] != position)
      window_[window_size_++] = position;
  }
  hyphen_cut_ = RoundHalfEven(w - 3.0);
}

std::uint64_t LineWidth::CentringPadding(std::uint64_t length) const {
  const double padding =
      std::floor((static_cast<double>(width_) - static_cast<double>(length)) / 2.0);
  // Also covers a line longer than W.
  if (!(padding > 0.0)) return 0;
  if (padding >= 0x1p64) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(padding);
}

}  // namespace velmorin::engine
