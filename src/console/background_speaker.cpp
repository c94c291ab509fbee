#include "console/background_speaker.h"

#include <algorithm>
#include <utility>

namespace velmorin::console {

// The system's stack size: the tones are played by the system's code.
BackgroundSpeaker::BackgroundSpeaker(PlayTone play)
    : play_(std::move(play)), thread_(platform::StartWorkerThread([this] { Run(); }, 0)) {}

BackgroundSpeaker::~BackgroundSpeaker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    tones_.clear();
  }
  queued_.notify_all();
  thread_.Join();
}

void BackgroundSpeaker::Sound(int frequency_hz, Clock::Duration duration) {
  const auto ms = std::max(std::chrono::round<std::chrono::milliseconds>(duration),
                           std::chrono::milliseconds(1));
  if (!thread_.Running()) return;
  {
    const std::lock_guard lock(mutex_);
    tones_.push_back({frequency_hz, ms});
  }
  queued_.notify_all();
}

void BackgroundSpeaker::Silence() {
  const std::lock_guard lock(mutex_);
  tones_.clear();
}

void BackgroundSpeaker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return !tones_.empty() || stopping_; });
    if (stopping_) return;
    const Tone tone = tones_.front();
    tones_.pop_front();
    // The call below blocks for the whole tone; with the lock held, Sound and Silence would wait
    // for it.
    lock.unlock();
    play_(tone.frequency_hz, tone.duration);
    lock.lock();
  }
}

}  // namespace velmorin::console
