#pragma once

#include <memory>

#include "console/speaker.h"

namespace velmorin::console {

// The environment variable that chooses whether the program makes sound.
inline constexpr const char* kSoundVariable = "VELMORIN_SOUND";

enum class SoundSetting {
  kDefault,  // the sound card only when a person may be listening (there is a terminal)
  kOn,       // the sound card even without a terminal
  kOff,      // no speaker at all
};

// The setting that a value of the variable gives: "on" or "off" in any case; anything else, or
// no value (null), is the default.
SoundSetting ParseSoundSetting(const char* value);

// The speaker for a console whose terminal is open on `tty_fd` (borrowed; -1 for none), by the
// setting in the environment: the PC speaker of a Linux virtual console, else the sound card,
// else silence. Never null.
std::unique_ptr<Speaker> OpenSpeaker(int tty_fd);

}  // namespace velmorin::console
