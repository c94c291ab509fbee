#include "console/tone_queue.h"

#include <algorithm>
#include <chrono>

namespace velmorin::console {
namespace {

// Far beyond any tone the program plays; keeps the clock arithmetic in range for any input.
constexpr Ticks kLongestTone = std::chrono::hours(24);
// How often a wait looks whether the speaker is still heard and whether the program must stop.
constexpr Clock::Duration kRecheck = std::chrono::milliseconds(10);

// Ticks are not a whole number of any clock unit (1/18.2 s): round once, to the nanosecond.
Clock::Duration ToClockDuration(Ticks ticks) {
  if (!(ticks > Ticks::zero())) return Clock::Duration::zero();  // NaN fails every comparison
  if (ticks > kLongestTone) ticks = kLongestTone;
  return std::chrono::round<Clock::Duration>(ticks);
}

}  // namespace

void ToneQueue::Tone(int frequency_hz, Ticks duration) {
  Step(frequency_hz, ToClockDuration(duration));
}

void ToneQueue::Step(int frequency_hz, Clock::Duration duration) {
  if (!speaker_.Audible()) return;
  WaitUntilQuiet();
  if (duration <= Clock::Duration::zero() || StopRequested() || !speaker_.Audible()) return;
  // The device may round a tone's end up; a pause silences it so that it lasts its length.
  if (frequency_hz > 0) {
    speaker_.Sound(frequency_hz, duration);
  } else {
    speaker_.Silence();
  }
  // From the actual start, not the planned one: the next tone must not cut this one short.
  quiet_at_ = clock_.Now() + duration;
}

void ToneQueue::WaitUntilQuiet() {
  while (speaker_.Audible() && clock_.Now() < quiet_at_) {
    if (StopRequested()) {
      speaker_.Silence();
      quiet_at_ = clock_.Now();
      return;
    }
    clock_.SleepUntil(std::min(quiet_at_, clock_.Now() + kRecheck));
  }
}

}  // namespace velmorin::console
