#include "console/sound_card_speaker.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>

#include "console/sound_playback.h"
#include "console/sound_stream_writer.h"
#include "platform/worker_thread.h"

namespace velmorin::console {
namespace {

using State = SoundPlayback::State;

// How often the end looks whether the playing thread is done or stuck.
constexpr std::chrono::milliseconds kEndRecheck{10};

// The playing thread: opens the stream, then writes to it until the speaker ends.
void Play(const std::shared_ptr<SoundPlayback>& player, const SoundStreamOpener& opener,
          SoundFormat format, SoundCardSpeaker::Limits limits) {
  const std::unique_ptr<SoundStream> stream = opener(format);
  bool opened = false;
  {
    const std::lock_guard lock(player->mutex);
    // Opened too late: the tones have gone on without it, so it must not start now.
    opened = stream != nullptr && RealClock::now() - player->opening_since <= limits.open;
    player->state = opened ? State::kPlaying : State::kLost;
  }
  player->changed.notify_all();
  if (!opened) return;
  SoundStreamWriter writer(*player, *stream, format, limits);
  writer.Start();
  player->End(writer.Run() ? State::kDone : State::kLost);
}

}  // namespace

SoundCardSpeaker::SoundCardSpeaker(SoundStreamOpener opener, SoundFormat format, Limits limits)
    : format_(format), limits_(limits), player_(std::make_shared<SoundPlayback>()) {
  // The sound library's own threads inherit this one's blocked signals, so Ctrl+C, SIGTERM and
  // SIGHUP still reach the thread that runs the program.
  // The system's stack size: the sound library and its plug-ins are not this program's code.
  player_->thread =
      platform::StartWorkerThread([player = player_, opener = std::move(opener), format,
                                   limits] { Play(player, opener, format, limits); },
                                  0);
  // No thread, no sound: the tones go unheard, and nothing waits for them.
  if (!player_->thread.Running()) player_->End(State::kLost);
}

SoundCardSpeaker::~SoundCardSpeaker() {
  std::unique_lock lock(player_->mutex);
  player_->ending = true;
  player_->changed.notify_all();
  const auto last = RealClock::now() + limits_.end_of_tone + limits_.end_wait;
  for (;;) {
    const auto now = RealClock::now();
    const bool opening = player_->state == State::kOpening;
    if (!opening && player_->state != State::kPlaying) break;
    // A stream still opening is waited for no longer than it may take to open, and one that
    // is stuck not at all.
    const auto until = opening ? std::min(last, player_->opening_since + limits_.open) : last;
    if (now >= until || player_->Stuck(now)) break;
    player_->changed.wait_until(lock, std::min(until, now + kEndRecheck));
  }
  const bool ended = player_->state == State::kLost || player_->state == State::kDone;
  lock.unlock();
  // A thread stuck in a sound server that no longer answers is left to end with the process; it
  // holds what it uses.
  if (ended) {
    player_->thread.Join();
  } else {
    player_->thread.Detach();
  }
}

void SoundCardSpeaker::Sound(int frequency_hz, Clock::Duration duration) {
  if (frequency_hz <= 0) return Silence();
  Ask(frequency_hz, duration);
}

void SoundCardSpeaker::Silence() {
  Ask(0, Clock::Duration::zero());
}

void SoundCardSpeaker::Ask(int frequency_hz, Clock::Duration duration) {
  {
    const std::lock_guard lock(player_->mutex);
    player_->requests.push_back(
        {RealClock::now(), frequency_hz, SampleCount(duration, format_.sample_rate)});
  }
  player_->changed.notify_all();
}

bool SoundCardSpeaker::Audible() const {
  const std::lock_guard lock(player_->mutex);
  switch (player_->state) {
    case State::kOpening:
      return RealClock::now() - player_->opening_since <= limits_.open;
    case State::kPlaying:
      return !player_->Stuck(RealClock::now());
    case State::kLost:
    case State::kDone:
      return false;
  }
  return false;
}

}  // namespace velmorin::console
