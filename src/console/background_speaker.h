#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "console/speaker.h"
#include "platform/worker_thread.h"

namespace velmorin::console {

// A speaker over a sound call that blocks for as long as the tone sounds (Windows' Beep): the
// tones are played one after another on a thread of its own, so that Sound returns at once,
// as the tone queue expects of every speaker. Without a thread (the system gives none) it is
// silent.
class BackgroundSpeaker final : public Speaker {
 public:
  using PlayTone = std::function<void(int frequency_hz, std::chrono::milliseconds duration)>;

  explicit BackgroundSpeaker(PlayTone play);
  // Lets a sounding tone end; tones not yet begun are dropped.
  ~BackgroundSpeaker() override;
  BackgroundSpeaker(const BackgroundSpeaker&) = delete;
  BackgroundSpeaker& operator=(const BackgroundSpeaker&) = delete;

  // Queues the tone, rounded to whole milliseconds (at least one).
  void Sound(int frequency_hz, Clock::Duration duration) override;
  // Drops the tones not yet begun; one that sounds cannot be cut short.
  void Silence() override;
  bool Audible() const override { return thread_.Running(); }

 private:
  struct Tone {
    int frequency_hz;
    std::chrono::milliseconds duration;
  };

  void Run();

  const PlayTone play_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Tone> tones_;
  bool stopping_ = false;
  platform::WorkerThread thread_;  // last: starts when everything above is ready
};

}  // namespace velmorin::console
