#pragma once

#include <chrono>
#include <memory>

#include "console/sound_stream.h"
#include "console/speaker.h"

namespace velmorin::console {

struct SoundPlayback;

// A speaker that plays through a sound card. The stream is opened and started (with silence) as
// the speaker is made, so that it plays when the first tone comes: a sound server pauses for some
// 100 ms and bends the pitch while a stream starts. It is played on a thread of its own, so no
// call waits for the sound card, and each tone is placed in the stream by the time it was asked
// for, so tones keep their lengths and spacing to the sample. After a while without tones the
// stream stands still until the next. A sound card that cannot be opened in time, or is lost,
// makes the speaker inaudible from then on, so nothing more waits on it.
class SoundCardSpeaker final : public Speaker {
 public:
  struct Limits {
    // How long the stream may take to open before the speaker counts as having none.
    std::chrono::milliseconds open{80};
    // How long the stream goes on with silence (at first, and after a tone) before it stands
    // still: long enough for the conversion of most pages before the finishing tune.
    std::chrono::milliseconds idle{5000};
    // At the end, how much of a sounding tone still plays, and how long the end waits for it
    // to be played (a sound server that hangs is left behind).
    std::chrono::milliseconds end_of_tone{100};
    std::chrono::milliseconds end_wait{100};
  };

  SoundCardSpeaker(SoundStreamOpener opener, SoundFormat format, Limits limits);
  SoundCardSpeaker(SoundStreamOpener opener, SoundFormat format)
      : SoundCardSpeaker(std::move(opener), format, Limits{}) {}
  // Lets a sounding tone finish (within the limits), waits for it to be played, then closes the
  // stream.
  ~SoundCardSpeaker() override;
  SoundCardSpeaker(const SoundCardSpeaker&) = delete;
  SoundCardSpeaker& operator=(const SoundCardSpeaker&) = delete;

  void Sound(int frequency_hz, Clock::Duration duration) override;
  void Silence() override;
  bool Audible() const override;

 private:
  void Ask(int frequency_hz, Clock::Duration duration);

  SoundFormat format_;
  Limits limits_;
  std::shared_ptr<SoundPlayback> player_;  // shared with the playing thread
};

// Opens streams on the sound card of this system (the ALSA "default" device, which on a desktop
// is the sound server); empty when its library is not installed.
SoundStreamOpener SystemSoundStreamOpener();

// A speaker on the sound card of this system; null when its library is not installed.
std::unique_ptr<Speaker> OpenSoundCardSpeaker();

}  // namespace velmorin::console
