#pragma once

#include <cstdint>
#include <span>

namespace velmorin::console {

// The PC speaker's sound as samples: a square wave at the tone's frequency and a moderate level,
// switched on and off with edges a few milliseconds long, so that a tone neither clicks when it
// starts or stops nor blurs its start. A new tone or a silence takes over from the next sample,
// going on from the level the wave has reached, so changing tones never jumps either.
class SquareWave {
 public:
  static constexpr double kLevel = 0.2;  // of full scale
  static constexpr double kEdgeSeconds = 0.002;

  explicit SquareWave(int sample_rate);

  // `frequency_hz` (above 0) for the next `frames` samples, the edges included.
  void Sound(int frequency_hz, std::int64_t frames);
  // Ends a sounding tone with a falling edge; nothing else sounds.
  void Silence();
  // Shortens a sounding tone to end within `frames` samples at most.
  void EndWithin(std::int64_t frames);
  // True when the samples to come are all zero until the next tone.
  bool Quiet() const { return remaining_ == 0; }

  void Render(std::span<std::int16_t> samples);

 private:
  double NextSample();

  const int sample_rate_;
  const double edge_frames_;
  std::int64_t remaining_ = 0;  // samples of the tone left, its falling edge included
  double step_ = 0;             // periods per sample
  double phase_ = 0;            // within the period, 0 to 1
  double gain_ = 0;             // 0 to 1: where the edges have brought the level
};

}  // namespace velmorin::console
