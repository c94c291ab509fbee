#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/worker_thread.h"

namespace velmorin::console {

using RealClock = std::chrono::steady_clock;

// A write never waits for the buffer; one that lasts this long is stuck in a sound server that no
// longer answers.
inline constexpr std::chrono::milliseconds kStuckWriteLimit{100};

// The samples that `duration` lasts at `sample_rate`, rounded; none for a negative one.
inline std::int64_t SampleCount(std::chrono::duration<double> duration, int sample_rate) {
  return std::max<std::int64_t>(0, std::llround(duration.count() * sample_rate));
}

// What the speaker and its playing thread share: the tones asked for, the state of the stream
// and the end. Guarded by `mutex`, except `write_since`.
struct SoundPlayback {
  enum class State { kOpening, kPlaying, kLost, kDone };
  struct Request {
    RealClock::time_point at;
    int frequency_hz = 0;  // 0: silence
    std::int64_t samples = 0;
  };

  std::mutex mutex;
  std::condition_variable changed;
  State state = State::kOpening;
  RealClock::time_point opening_since = RealClock::now();
  std::deque<Request> requests;  // asked for, not yet taken up
  bool ending = false;
  platform::WorkerThread thread;
  // When the write under way began (ticks of the clock), 0 when none is: a write never waits,
  // so one that lasts has met a sound server that stopped answering.
  std::atomic<RealClock::rep> write_since{0};

  bool Stuck(RealClock::time_point now) const {
    const RealClock::rep since = write_since.load();
    return since != 0 && now - RealClock::time_point(RealClock::duration(since)) > kStuckWriteLimit;
  }

  void End(State last) {
    {
      const std::lock_guard lock(mutex);
      state = last;
    }
    changed.notify_all();
  }
};

}  // namespace velmorin::console
