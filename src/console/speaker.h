#pragma once

#include <chrono>
#include <thread>

namespace velmorin::console {

// The time source of the tone queue, so that tests can run tones without real time passing.
class Clock {
 public:
  using Duration = std::chrono::nanoseconds;
  using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

  virtual ~Clock() = default;

  virtual TimePoint Now() = 0;
  // Returns once Now() has reached `wake`, at once when it already has.
  virtual void SleepUntil(TimePoint wake) = 0;
};

// The monotonic clock of the system; a sleep interrupted by a signal goes on to its end.
class SteadyClock final : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepUntil(TimePoint wake) override { std::this_thread::sleep_until(wake); }
};

// A sound device that plays one tone at a time and times it itself.
class Speaker {
 public:
  virtual ~Speaker() = default;

  // Starts a tone of `frequency_hz` (above 0) now, in place of any tone still sounding, and
  // returns at once; the tone stops by itself after `duration`.
  virtual void Sound(int frequency_hz, Clock::Duration duration) = 0;
  // Stops any tone now.
  virtual void Silence() = 0;
  // False for a device that makes no sound: then tones take no time at all, so nothing waits
  // on a speaker that nobody can hear.
  virtual bool Audible() const = 0;
};

// The speaker of a terminal that has none (a terminal emulator, a pipe).
class SilentSpeaker final : public Speaker {
 public:
  void Sound(int, Clock::Duration) override {}
  void Silence() override {}
  bool Audible() const override { return false; }
};

}  // namespace velmorin::console
