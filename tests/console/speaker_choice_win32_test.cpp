// The Windows part of the speaker choice tests: there is no sound card speaker here, Beep
// plays the tones in the background.

#include <stdlib.h>

#include "console/background_speaker.h"
#include "speaker_choice_system.h"

namespace velmorin::console {

// An empty value removes the variable.
void SetVariable(const char* name, const char* value) {
  _putenv_s(name, value != nullptr ? value : "");
}

bool IsTheSystemsSpeaker(const Speaker& speaker) {
  return dynamic_cast<const BackgroundSpeaker*>(&speaker) != nullptr;
}

}  // namespace velmorin::console
