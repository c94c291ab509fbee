#include "console/sound_stream_writer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <span>

namespace velmorin::console {
namespace {

constexpr std::chrono::milliseconds kFullBufferRetry{2};
// The buffer holds twice the lead, so it is only full when the sound server takes no samples.
// Servers pause for some 100 ms when a stream starts and the sink wakes up; full much longer, the
// server is taken to be gone (a stopped one), and the rest of a tune no longer waits on it.
constexpr std::chrono::milliseconds kStalledLimit{500};

}  // namespace

SoundStreamWriter::SoundStreamWriter(SoundPlayback& playback, SoundStream& stream,
                                     SoundFormat format, SoundCardSpeaker::Limits limits)
    : playback_(playback),
      stream_(stream),
      format_(format),
      wave_(format.sample_rate),
      chunk_(format.chunk),
      idle_limit_(SampleCount(limits.idle, format.sample_rate)),
      end_of_tone_(SampleCount(limits.end_of_tone, format.sample_rate)),
      heard_lately_(2 * static_cast<std::int64_t>(format.lead + format.chunk)) {}

void SoundStreamWriter::Start() {
  running_ = true;
  anchor_ = RealClock::now();
  written_ = 0;
  last_taken_ = anchor_;
  silent_ = heard_lately_;
}

bool SoundStreamWriter::Run() {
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

std::int64_t SoundStreamWriter::SamplesSince(RealClock::time_point at,
                                             RealClock::time_point now) const {
  const std::chrono::duration<double> seconds = now - at;
  return static_cast<std::int64_t>(std::floor(seconds.count() * format_.sample_rate));
}

std::int64_t SoundStreamWriter::Due() const {
  return SamplesSince(anchor_, RealClock::now()) + Lead();
}

// Waits for a request, or for the next chunk to be due; returns whether the speaker is ending.
bool SoundStreamWriter::TakeRequests() {
  std::unique_lock lock(playback_.mutex);
  const auto asked = [this] { return !playback_.requests.empty() || playback_.ending; };
  if (!running_) {
    playback_.changed.wait(lock, asked);
  } else if (unsent_ > 0) {
    // The buffer was full: look again soon.
    playback_.changed.wait_for(lock, kFullBufferRetry, asked);
  } else {
    const std::chrono::duration<double> next(double(written_ + Chunk() - Lead()) /
                                             format_.sample_rate);
    playback_.changed.wait_until(
        lock, anchor_ + std::chrono::duration_cast<RealClock::duration>(next), asked);
  }
  for (const SoundPlayback::Request& request : playback_.requests) Place(request);
  playback_.requests.clear();
  return playback_.ending;
}

void SoundStreamWriter::Place(const SoundPlayback::Request& request) {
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
void SoundStreamWriter::Cap() {
  if (capped_) return;
  capped_ = true;
  wave_.EndWithin(end_of_tone_);
}

void SoundStreamWriter::Apply(const Event& event) {
  if (event.frequency_hz > 0) {
    wave_.Sound(event.frequency_hz,
                capped_ ? std::min(event.samples, end_of_tone_) : event.samples);
  } else {
    wave_.Silence();
  }
}

// Renders and writes the chunks that are due; what the stream's buffer does not take now is
// written next time.
bool SoundStreamWriter::WriteDue() {
  while (running_) {
    if (unsent_ == 0) {
      if (written_ + Chunk() > Due()) return true;
      RenderChunk();
    }
    playback_.write_since.store(RealClock::now().time_since_epoch().count());
    const std::ptrdiff_t taken = stream_.Write(std::span(chunk_).last(unsent_));
    playback_.write_since.store(0);
    if (taken < 0) return false;
    const RealClock::time_point now = RealClock::now();
    if (taken > 0) last_taken_ = now;
    unsent_ -= static_cast<std::size_t>(taken);
    if (unsent_ > 0) return now - last_taken_ <= kStalledLimit;
  }
  return true;
}

void SoundStreamWriter::RenderChunk() {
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

}  // namespace velmorin::console
