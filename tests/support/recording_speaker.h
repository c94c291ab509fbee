#pragma once

#include <vector>

#include "console/speaker.h"

namespace velmorin::testing {

// A clock for tests: time stands still until a test advances it or a sleep moves it on to the
// wake time at once. Every sleep is recorded.
class FakeClock final : public console::Clock {
 public:
  TimePoint Now() override { return now_; }
  void SleepUntil(TimePoint wake) override {
    sleeps_.push_back(wake - TimePoint{});
    if (wake > now_) now_ = wake;
  }

  void Advance(Duration duration) { now_ += duration; }
  // Time since the clock started.
  Duration Elapsed() const { return now_ - TimePoint{}; }
  // The wake times asked for, as times since the clock started.
  const std::vector<Duration>& Sleeps() const { return sleeps_; }

 private:
  TimePoint now_{};
  std::vector<Duration> sleeps_;
};

// A speaker that records what it is asked to do and when, by the fake clock.
class RecordingSpeaker final : public console::Speaker {
 public:
  using Duration = console::Clock::Duration;

  struct Event {
    enum class Kind { kSound, kSilence };
    Kind kind;
    Duration at;  // since the clock started
    int frequency_hz = 0;
    Duration duration{};
    bool operator==(const Event&) const = default;
  };

  explicit RecordingSpeaker(const FakeClock& clock) : clock_(clock) {}

  void Sound(int frequency_hz, Duration duration) override {
    events_.push_back({Event::Kind::kSound, clock_.Elapsed(), frequency_hz, duration});
  }
  void Silence() override { events_.push_back({Event::Kind::kSilence, clock_.Elapsed()}); }
  bool Audible() const override { return clock_.Elapsed() < silent_from_; }

  // From `at` on (since the clock started) the speaker is no longer heard, as a sound card
  // whose server went away.
  void FallSilentAt(Duration at) { silent_from_ = at; }

  const std::vector<Event>& Events() const { return events_; }

 private:
  const FakeClock& clock_;
  Duration silent_from_ = Duration::max();
  std::vector<Event> events_;
};

// A clock and a speaker shared by the test and a console, which owns its parts.
class ForwardingClock final : public console::Clock {
 public:
  explicit ForwardingClock(FakeClock* clock) : clock_(clock) {}
  TimePoint Now() override { return clock_->Now(); }
  void SleepUntil(TimePoint wake) override { clock_->SleepUntil(wake); }

 private:
  FakeClock* clock_;
};

class ForwardingSpeaker final : public console::Speaker {
 public:
  explicit ForwardingSpeaker(RecordingSpeaker* speaker) : speaker_(speaker) {}
  void Sound(int frequency_hz, console::Clock::Duration duration) override {
    speaker_->Sound(frequency_hz, duration);
  }
  void Silence() override { speaker_->Silence(); }
  bool Audible() const override { return speaker_->Audible(); }

 private:
  RecordingSpeaker* speaker_;
};

inline RecordingSpeaker::Event SoundAt(console::Clock::Duration at, int frequency_hz,
                                       console::Clock::Duration duration) {
  return {RecordingSpeaker::Event::Kind::kSound, at, frequency_hz, duration};
}
inline RecordingSpeaker::Event SilenceAt(console::Clock::Duration at) {
  return {RecordingSpeaker::Event::Kind::kSilence, at};
}

}  // namespace velmorin::testing
