#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "console/sound_card_speaker.h"
#include "console/sound_playback.h"
#include "console/sound_stream.h"
#include "console/square_wave.h"

namespace velmorin::console {

// The playing thread's work: writes the wave into the stream at the pace of the clock, a lead
// ahead of it, and places each tone asked for by the time it was asked for; so tones keep their
// lengths and spacing to the sample, however the stream takes its samples, and each is heard a
// lead after it was asked for. The stream's buffer is deeper than the lead, so a write does not
// wait; a stream that takes nothing for long has lost its sound server.
class SoundStreamWriter {
 public:
  // All are borrowed.
  SoundStreamWriter(SoundPlayback& playback, SoundStream& stream, SoundFormat format,
                    SoundCardSpeaker::Limits limits);

  // Starts the stream with silence, as if a pause had been asked for now.
  void Start();
  // Plays what is asked for until the speaker ends. False once the stream is lost.
  bool Run();

 private:
  // A request placed in the stream: it takes effect at sample `position`.
  struct Event {
    std::int64_t position = 0;
    int frequency_hz = 0;
    std::int64_t samples = 0;
  };

  std::int64_t Chunk() const { return static_cast<std::int64_t>(chunk_.size()); }
  std::int64_t Lead() const { return static_cast<std::int64_t>(format_.lead); }
  std::int64_t SamplesSince(RealClock::time_point at, RealClock::time_point now) const;
  // How far the stream may be written by now.
  std::int64_t Due() const;
  bool Quiet() const { return wave_.Quiet() && events_.empty(); }

  bool TakeRequests();
  void Place(const SoundPlayback::Request& request);
  void Cap();
  void Apply(const Event& event);
  bool WriteDue();
  void RenderChunk();

  SoundPlayback& playback_;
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
  std::int64_t written_ = 0;          // rendered since the stream started
  std::size_t unsent_ = 0;            // at the end of the chunk, not yet taken by the stream
  RealClock::time_point last_taken_;  // when the stream last took samples, or started
  std::int64_t silent_ = 0;           // samples of silence written since the last tone
  bool capped_ = false;
};

}  // namespace velmorin::console
