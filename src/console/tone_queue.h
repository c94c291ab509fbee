#pragma once

#include <functional>
#include <utility>

#include "console/console.h"
#include "console/speaker.h"

namespace velmorin::console {

// Plays tones one after another on a speaker, as the PC plays them: a tone starts when the
// one before it has ended, and the call that starts it returns without waiting for its end.
// So a call made while a tone sounds waits for that tone, starts its own and returns. With a
// speaker that is not audible every call returns at once, and so does every call once a speaker
// falls silent (a sound server that went away) or the program is asked to stop (Ctrl+C): then a
// sounding tone is silenced and nothing more waits.
class ToneQueue {
 public:
  // True once the program must stop.
  using StopCheck = std::function<bool()>;

  // Both are borrowed and must outlive the queue. Without a stop check nothing stops it.
  ToneQueue(Speaker& speaker, Clock& clock, StopCheck stop_requested = {})
      : speaker_(speaker), clock_(clock), stop_requested_(std::move(stop_requested)) {}

  // A tone of `duration` timer ticks. A frequency of 0 or below is a pause: silence for its
  // length. A duration that is not above zero (or not a number) counts as zero.
  void Tone(int frequency_hz, Ticks duration);
  // The same with the duration in clock units: the steps of a tune.
  void Step(int frequency_hz, Clock::Duration duration);
  // Returns once the last tone or pause has ended: the bell waits for this.
  void WaitUntilQuiet();

 private:
  bool StopRequested() const { return stop_requested_ && stop_requested_(); }

  Speaker& speaker_;
  Clock& clock_;
  StopCheck stop_requested_;
  Clock::TimePoint quiet_at_{};
};

}  // namespace velmorin::console
