#include "console/sound_card_speaker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "console/signal_free_thread.h"
#include "console/square_wave.h"

namespace velmorin::console {
namespace {

using RealClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kFullBufferRetry{2};
// The buffer holds twice the lead, so it is only full when the sound server takes no samples.
// Servers pause for some 100 ms when a stream starts and the sink wakes up; full much longer, the
// server is taken to be gone (a stopped one), and the rest of a tune no longer waits on it.
constexpr std::chrono::milliseconds kStalledLimit{500};
// A write never waits for the buffer; one that lasts this long is stuck in a sound server that no
// longer answers.
constexpr std::chrono::milliseconds kStuckLimit{100};

std::int64_t Samples(Clock::Duration duration, int sample_rate) {
  const std::chrono::duration<double> seconds = duration;
  return std::max<std::int64_t>(0, std::llround(seconds.count() * sample_rate));
}

}  // namespace

struct SoundCardSpeaker::Player {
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
  std::thread thread;
  // When the write under way began (ticks of the clock), 0 when none is: a write never waits,
  // so one that lasts has met a sound server that stopped answering.
  std::atomic<RealClock::rep> write_since{0};

  bool Stuck(RealClock::time_point now) const {
    const RealClock::rep since = write_since.load();
    return since != 0 && now - RealClock::time_point(RealClock::duration(since)) > kStuckLimit;
  }

  void End(State last) {
    {
      const std::lock_guard lock(mutex);
      state = last;
    }
    changed.notify_all();
  }
};

namespace {

using Player = SoundCardSpeaker::Player;

// A request placed in the stream: it takes effect at sample `position`.
struct Event {
  std::int64_t position = 0;
  int frequency_hz = 0;
  std::int64_t samples = 0;
};

// Writes the wave into the stream at the pace of the clock, a lead ahead of it, and places each
// request by the time it was made: so tones keep their lengths and spacing to the sample, however
// the stream takes its samples, and each is heard a lead after it was asked for. The stream's
// buffer is deeper than the lead, so writing does not block; if it does, the sound server has
// stopped, and nothing waits on this thread.
class StreamWriter {
 public:
  StreamWriter(Player& player, SoundStream& stream, SoundFormat format,
               SoundCardSpeaker::Limits limits)
      : player_(player),
        stream_(stream),
        format_(format),
        wave_(format.sample_rate),
        chunk_(format.chunk),
        idle_limit_(Samples(limits.idle, format.sample_rate)),
        end_of_tone_(Samples(limits.end_of_tone, format.sample_rate)),
        heard_lately_(2 * static_cast<std::int64_t>(format.lead + format.chunk)) {}

  // Starts the stream with silence, as if a pause had been asked for now.
  void Start() {
    running_ = true;
    anchor_ = RealClock::now();
    written_ = 0;
    last_taken_ = anchor_;
    silent_ = heard_lately_;
  }

  // False once the stream is lost.
  bool Run() {
    for (;;) {
      const bool ending = TakeRequests();
      if (ending) Cap();
      if (!WriteDue()) return false;
      if (!running_) {
        if (ending) return true;
        continue;
      }
      // At the end, a server that takes no samples is not waited for.
      if (ending && unsent_ > 0) return true;
      if (!Quiet() || unsent_ > 0) continue;
      // At the end what was played lately is waited for; long silence need not be.
      if (ending) return silent_ >= heard_lately_ || stream_.Drain();
      // All that is left to play is silence: dropped, without waiting for it.
      if (silent_ >= idle_limit_) {
        if (!stream_.Stop()) return false;
        running_ = false;
      }
    }
  }

 private:
  std::int64_t Chunk() const { return static_cast<std::int64_t>(chunk_.size()); }
  std::int64_t SamplesSince(RealClock::time_point at, RealClock::time_point now) const {
    const std::chrono::duration<double> seconds = now - at;
    return static_cast<std::int64_t>(std::floor(seconds.count() * format_.sample_rate));
  }
  // How far the stream may be written by now.
  std::int64_t Due() const { return SamplesSince(anchor_, RealClock::now()) + Lead(); }
  std::int64_t Lead() const { return static_cast<std::int64_t>(format_.lead); }
  bool Quiet() const { return wave_.Quiet() && events_.empty(); }

  // Waits for a request, or for the next chunk to be due; returns whether the speaker is ending.
  bool TakeRequests() {
    std::unique_lock lock(player_.mutex);
    const auto asked = [this] { return !player_.requests.empty() || player_.ending; };
    if (!running_) {
      player_.changed.wait(lock, asked);
    } else if (unsent_ > 0) {
      // The buffer was full: look again soon.
      player_.changed.wait_for(lock, kFullBufferRetry, asked);
    } else {
      const std::chrono::duration<double> next(double(written_ + Chunk() - Lead()) /
                                               format_.sample_rate);
      player_.changed.wait_until(
          lock, anchor_ + std::chrono::duration_cast<RealClock::duration>(next), asked);
    }
    for (const Player::Request& request : player_.requests) Place(request);
    player_.requests.clear();
    return player_.ending;
  }

  void Place(const Player::Request& request) {
    if (!running_) {
      // A pause on a stream that stands still needs no silence played.
      if (request.frequency_hz <= 0) return;
      running_ = true;
      anchor_ = request.at;
      written_ = 0;
      last_taken_ = RealClock::now();
    }
    const std::int64_t at = SamplesSince(anchor_, request.at) + Lead();
    events_.push_back({std::max(at, written_), request.frequency_hz, request.samples});
    silent_ = 0;
  }

  // At the end a tone plays on only briefly.
  void Cap() {
    if (capped_) return;
    capped_ = true;
    wave_.EndWithin(end_of_tone_);
  }

  void Apply(const Event& event) {
    if (event.frequency_hz > 0) {
      wave_.Sound(event.frequency_hz, capped_ ? std::min(event.samples, end_of_tone_) : event.samples);
    } else {
      wave_.Silence();
    }
  }

  // Renders and writes the chunks that are due; what the stream's buffer does not take now is
  // written next time.
  bool WriteDue() {
    while (running_) {
      if (unsent_ == 0) {
        if (written_ + Chunk() > Due()) return true;
        RenderChunk();
      }
      player_.write_since.store(RealClock::now().time_since_epoch().count());
      const std::ptrdiff_t taken = stream_.Write(std::span(chunk_).last(unsent_));
      player_.write_since.store(0);
      if (taken < 0) return false;
      const RealClock::time_point now = RealClock::now();
      if (taken > 0) last_taken_ = now;
      unsent_ -= static_cast<std::size_t>(taken);
      if (unsent_ > 0) return now - last_taken_ <= kStalledLimit;
    }
    return true;
  }

  void RenderChunk() {
    const std::int64_t end = written_ + Chunk();
    std::int64_t at = written_;
    while (at < end) {
      while (!events_.empty() && events_.front().position <= at) {
        Apply(events_.front());
        events_.pop_front();
      }
      const std::int64_t until = events_.empty() ? end : std::min(end, events_.front().position);
      wave_.Render(std::span(chunk_).subspan(static_cast<std::size_t>(at - written_),
                                             static_cast<std::size_t>(until - at)));
      at = until;
    }
    silent_ = Quiet() ? silent_ + Chunk() : 0;
    written_ = end;
    unsent_ = chunk_.size();
  }

  Player& player_;
  SoundStream& stream_;
  const SoundFormat format_;
  SquareWave wave_;
  std::vector<std::int16_t> chunk_;
  const std::int64_t idle_limit_;
  const std::int64_t end_of_tone_;
  // Silence after a tone longer than this means that all that was written of it has been heard.
  const std::int64_t heard_lately_;
  std::deque<Event> events_;
  bool running_ = false;  // the stream plays; else it stands still
  RealClock::time_point anchor_;
  std::int64_t written_ = 0;  // rendered since the stream started
  std::size_t unsent_ = 0;    // at the end of the chunk, not yet taken by the stream
  RealClock::time_point last_taken_;  // when the stream last took samples, or started
  std::int64_t silent_ = 0;   // samples of silence written since the last tone
  bool capped_ = false;
};

// The playing thread: opens the stream, then writes to it until the speaker ends.
void Play(const std::shared_ptr<Player>& player, const SoundStreamOpener& opener,
          SoundFormat format, SoundCardSpeaker::Limits limits) {
  const std::unique_ptr<SoundStream> stream = opener(format);
  bool opened = false;
  {
    const std::lock_guard lock(player->mutex);
    // Opened too late: the tones have gone on without it, so it must not start now.
    opened = stream != nullptr && RealClock::now() - player->opening_since <= limits.open;
    player->state = opened ? Player::State::kPlaying : Player::State::kLost;
  }
  player->changed.notify_all();
  if (!opened) return;
  StreamWriter writer(*player, *stream, format, limits);
  writer.Start();
  player->End(writer.Run() ? Player::State::kDone : Player::State::kLost);
}

}  // namespace

SoundCardSpeaker::SoundCardSpeaker(SoundStreamOpener opener, SoundFormat format, Limits limits)
    : format_(format), limits_(limits), player_(std::make_shared<Player>()) {
  player_->thread = StartSignalFreeThread(
      [player = player_, opener = std::move(opener), format, limits] {
        Play(player, opener, format, limits);
      });
}

SoundCardSpeaker::~SoundCardSpeaker() {
  std::unique_lock lock(player_->mutex);
  player_->ending = true;
  player_->changed.notify_all();
  const auto last = RealClock::now() + limits_.end_of_tone + limits_.end_wait;
  for (;;) {
    const auto now = RealClock::now();
    const bool opening = player_->state == Player::State::kOpening;
    if (!opening && player_->state != Player::State::kPlaying) break;
    // A stream still opening is waited for no longer than it may take to open, and one that
    // is stuck not at all.
    const auto until = opening ? std::min(last, player_->opening_since + limits_.open) : last;
    if (now >= until || player_->Stuck(now)) break;
    player_->changed.wait_until(lock, std::min(until, now + kFullBufferRetry * 5));
  }
  const bool ended = player_->state == Player::State::kLost || player_->state == Player::State::kDone;
  lock.unlock();
  // A thread stuck in a sound server that no longer answers is left to end with the process; it
  // holds what it uses.
  if (ended) {
    player_->thread.join();
  } else {
    player_->thread.detach();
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
        {RealClock::now(), frequency_hz, Samples(duration, format_.sample_rate)});
  }
  player_->changed.notify_all();
}

bool SoundCardSpeaker::Audible() const {
  const std::lock_guard lock(player_->mutex);
  switch (player_->state) {
    case Player::State::kOpening:
      return RealClock::now() - player_->opening_since <= limits_.open;
    case Player::State::kPlaying:
      return !player_->Stuck(RealClock::now());
    case Player::State::kLost:
    case Player::State::kDone:
      return false;
  }
  return false;
}

}  // namespace velmorin::console
