#include "console/square_wave.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmorin::console {
namespace {

constexpr double kFullScale = std::numeric_limits<std::int16_t>::max();

}  // namespace

SquareWave::SquareWave(int sample_rate)
    : sample_rate_(sample_rate), edge_frames_(std::max(1.0, kEdgeSeconds * sample_rate)) {}

void SquareWave::Sound(int frequency_hz, std::int64_t frames) {
  if (frequency_hz <= 0 || frames <= 0) return Silence();
  // The phase goes on: a tone that takes over mid-period keeps the wave's side.
  step_ = std::min(0.5, static_cast<double>(frequency_hz) / sample_rate_);
  remaining_ = frames;
}

void SquareWave::Silence() {
  // Down from where the level is, as steeply as a tone's own end.
  EndWithin(static_cast<std::int64_t>(std::ceil(gain_ * edge_frames_)));
}

void SquareWave::EndWithin(std::int64_t frames) {
  remaining_ = std::clamp<std::int64_t>(frames, 0, remaining_);
  if (remaining_ == 0) gain_ = 0;
}

double SquareWave::NextSample() {
  if (remaining_ == 0) return 0;
  // Rising at most one edge's worth a sample, and falling so as to reach 0 with the last one.
  const double falling = double(remaining_ - 1) / edge_frames_;
  gain_ = std::min({1.0, gain_ + 1.0 / edge_frames_, falling});
  --remaining_;
  const double value = phase_ < 0.5 ? gain_ : -gain_;
  phase_ += step_;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return value;
}

void SquareWave::Render(std::span<std::int16_t> samples) {
  for (std::int16_t& sample : samples) {
    sample = static_cast<std::int16_t>(std::lround(NextSample() * kLevel * kFullScale));
  }
  if (remaining_ == 0) gain_ = 0;
}

}  // namespace velmorin::console
