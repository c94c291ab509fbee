/*
 * Checks the samples that SquareWave produces at 48000 a second: how long a tone lasts, its pitch,
 * its level and its freedom from clicks. Each test starts a tone, pulls samples out through the
 * local Render and then examines them or asks whether the wave is quiet. The wave moves on by the
 * samples rendered, so the counts passed to Render decide where in a tone the next call lands.
 */
#include "console/square_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace velmorin::console {
namespace {

constexpr int kRate = 48000;
constexpr int kEdge = 96;  // 2 ms
const int kPeak = static_cast<int>(std::lround(SquareWave::kLevel * 32767));

std::vector<std::int16_t> Render(SquareWave& wave, std::size_t count) {
  std::vector<std::int16_t> samples(count);
  wave.Render(samples);
  return samples;
}

// Positive-going sign changes per second.
double Frequency(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
  // The stretch from the first rise to the last holds one period fewer than there are rises, and
  // part periods at either end are left out. For example, 15 rises spread over 448 samples give 14
  // * 48000 / 448 = 1500 Hz.
  int rises = 0;
  std::size_t first = 0;
  std::size_t last = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (samples[i - 1] <= 0 && samples[i] > 0) {
      if (rises++ == 0) first = i;
      last = i;
    }
  }
  // A single rise marks no whole period, and last - first would then be 0.
  return rises < 2 ? 0 : (rises - 1) * double{kRate} / double(last - first);
}

TEST(SquareWaveTest, ToneSoundsForItsSamplesAtItsPitchAndLevel) {
  struct Row {
    int frequency_hz;
    std::int64_t samples;
  };
  for (const Row row : {Row{262, 10500}, Row{131, 5250}, Row{1500, 480}, Row{523, 10500}}) {
    SCOPED_TRACE(row.frequency_hz);
    SquareWave wave(kRate);
    wave.Sound(row.frequency_hz, row.samples);
    const std::vector<std::int16_t> samples =
        Render(wave, static_cast<std::size_t>(row.samples) + 500);
    EXPECT_TRUE(wave.Quiet());
    std::size_t last_sound = 0;
    int loudest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (samples[i] != 0) last_sound = i;
      loudest = std::max(loudest, std::abs(int{samples[i]}));
    }
    EXPECT_EQ(last_sound + 2, static_cast<std::size_t>(row.samples))
        << "the last sample is the edge's 0";
    EXPECT_EQ(loudest, kPeak);
    EXPECT_NEAR(Frequency(samples, 0, static_cast<std::size_t>(row.samples)), row.frequency_hz,
                row.frequency_hz * 0.005);
  }
}

// A click is a jump of the envelope: between the square's own flips the level changes by at
// most one edge step a sample, whether a tone starts, ends, is silenced or replaced.
TEST(SquareWaveTest, NoJumpsAtStartEndSilenceOrChange) {
  SquareWave wave(kRate);
  std::vector<std::int16_t> samples;
  const auto append = [&](std::size_t count) {
    const std::vector<std::int16_t> more = Render(wave, count);
    samples.insert(samples.end(), more.begin(), more.end());
  };
  wave.Sound(440, 4800);
  append(1000);
  wave.Sound(880, 4800);  // taking over mid-tone
  append(1000);
  wave.Silence();  // cut short
  append(500);
  wave.Sound(300, 30);  // shorter than two edges
  append(100);
  // Comparing magnitudes hides the square's sign flips. The 2 leaves room for the truncated
  // division and the rounding of samples.
  const int largest_step = kPeak / kEdge + 2;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const int before = std::abs(int{samples[i - 1]});
    const int now = std::abs(int{samples[i]});
    EXPECT_LE(std::abs(now - before), largest_step) << "at sample " << i;
  }
  EXPECT_EQ(samples.back(), 0);
  EXPECT_TRUE(wave.Quiet());
}

TEST(SquareWaveTest, EdgesTakeTwoMilliseconds) {
  SquareWave wave(kRate);
  wave.Sound(440, 4800);
  const std::vector<std::int16_t> samples = Render(wave, 4800);
  // Sample 48 is half way up the 96-sample edge, so a linear rise is near half the peak there.
  EXPECT_LT(std::abs(int{samples[kEdge / 2]}), kPeak * 2 / 3);
  EXPECT_EQ(std::abs(int{samples[kEdge + 1]}), kPeak);
  EXPECT_EQ(std::abs(int{samples[4800 - kEdge - 2]}), kPeak);
  EXPECT_LT(std::abs(int{samples[4800 - kEdge / 2]}), kPeak * 2 / 3);
}

TEST(SquareWaveTest, EndWithinShortensOnlyLongerTones) {
  SquareWave wave(kRate);
  wave.Sound(440, 48000);
  wave.EndWithin(480);
  Render(wave, 480);
  EXPECT_TRUE(wave.Quiet());
  wave.Sound(440, 100);
  wave.EndWithin(480);
  // Rendering just 100 samples shows that EndWithin(480) did not stretch the shorter tone.
  Render(wave, 100);
  EXPECT_TRUE(wave.Quiet());
}

}  // namespace
}  // namespace velmorin::console
