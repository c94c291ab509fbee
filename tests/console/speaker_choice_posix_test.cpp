// The POSIX part of the speaker choice tests: the sound card plays when the sound is on.

#include <stdlib.h>

#include "console/sound_card_speaker.h"
#include "speaker_choice_system.h"

namespace velmorin::console {

void SetVariable(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

bool IsTheSystemsSpeaker(const Speaker& speaker) {
  return dynamic_cast<const SoundCardSpeaker*>(&speaker) != nullptr;
}

}  // namespace velmorin::console
