#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmorin::engine {

// The line width W and the whole-number positions derived from it, computed once. W may have
// a fraction (45.5 from the command line); positions are rounded half to even where they are
// used, and the fit test and the centring count use W exactly.
class LineWidth {
 public:
  // Widths below kMinimum never reach the engine; they are raised to it.
  static constexpr float kMinimum = 30.0f;

  explicit LineWidth(float width);

  float Value() const { return width_; }

  // A text of `length` bytes fits on one line when length < W + 1, that is when it is below
  // this limit (the smallest whole number not below W + 1).
  std::uint64_t FitLimit() const { return fit_limit_; }

  // The positions of the break window, counted from 1, highest first: round(i) for
  // i = W + 1, W, ..., W - 20, repeats removed.
  const std::uint64_t* WindowBegin() const { return window_.data(); }
  const std::uint64_t* WindowEnd() const { return window_.data() + window_size_; }

  // How many bytes a hyphen cut keeps on the line before the "-": round(W - 3).
  std::uint64_t HyphenCut() const { return hyphen_cut_; }

  // Spaces in front of a centred line of `length` bytes: floor((W - length) / 2), never below 0.
  std::uint64_t CentringPadding(std::uint64_t length) const;

 private:
  float width_;
  std::uint64_t fit_limit_;
  std::array<std::uint64_t, 22> window_{};
  std::size_t window_size_ = 0;
  std::uint64_t hyphen_cut_ = 0;
};

}  // namespace velmorin::engine
