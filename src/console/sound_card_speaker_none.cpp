// Built where the ALSA header is missing: there is no sound card to play on.

#include "console/sound_card_speaker.h"

namespace velmorin::console {

SoundStreamOpener SystemSoundStreamOpener() {
  return nullptr;
}

std::unique_ptr<Speaker> OpenSoundCardSpeaker() {
  return nullptr;
}

}  // namespace velmorin::console
