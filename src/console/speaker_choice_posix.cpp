#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "console/pc_speaker_posix.h"
#include "console/sound_card_speaker.h"
#include "console/speaker_choice.h"

namespace velmorin::console {
namespace {

// A cron job, a service or a CI run has none: then nobody is listening.
bool HasControllingTerminal() {
  const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

std::unique_ptr<Speaker> OpenSpeaker(int tty_fd) {
  const SoundSetting setting = ParseSoundSetting(std::getenv(kSoundVariable));
  if (setting == SoundSetting::kOff) return std::make_unique<SilentSpeaker>();
  if (std::unique_ptr<Speaker> speaker = OpenPcSpeaker(tty_fd)) return speaker;
  if (setting == SoundSetting::kOn || HasControllingTerminal()) {
    if (std::unique_ptr<Speaker> speaker = OpenSoundCardSpeaker()) return speaker;
  }
  return std::make_unique<SilentSpeaker>();
}

}  // namespace velmorin::console
