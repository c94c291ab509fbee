#pragma once

#include "console/speaker.h"

namespace velmorin::console {

// What the speaker choice tests need from the system they run on; each system's part
// (speaker_choice_posix_test.cpp, speaker_choice_win32_test.cpp) defines these.

// Sets the environment variable `name` to `value`, or removes it when `value` is null.
void SetVariable(const char* name, const char* value);

// Whether `speaker` is the one the system plays the tones on when the sound is on and there
// is no terminal: the sound card on POSIX, Beep on Windows.
bool IsTheSystemsSpeaker(const Speaker& speaker);

}  // namespace velmorin::console
