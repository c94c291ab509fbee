#include <windows.h>

#include <chrono>
#include <cstdlib>

#include "console/background_speaker.h"
#include "console/speaker_choice.h"

namespace velmorin::console {
namespace {

// Beep takes 37 Hz to 32767 Hz and blocks while the tone sounds, so it plays on a worker.
std::unique_ptr<Speaker> BeepSpeaker() {
  return std::make_unique<BackgroundSpeaker>([](int frequency_hz, std::chrono::milliseconds ms) {
    // Out of range, or without a sound device, there is no tone; the tone queue keeps the time
    // all the same.
    if (frequency_hz < 37 || frequency_hz > 32767) return;
    ::Beep(static_cast<DWORD>(frequency_hz), static_cast<DWORD>(ms.count()));
  });
}

// A service or a scheduled task has no console: then nobody is listening.
bool HasConsole() {
  const HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return false;
  CloseHandle(console);
  return true;
}

}  // namespace

// Windows has no PC speaker of a terminal and no ALSA: Beep is the speaker, heard when the
// process has a console or the setting is on.
std::unique_ptr<Speaker> OpenSpeaker(int /*tty_fd*/) {
  const SoundSetting setting = ParseSoundSetting(std::getenv(kSoundVariable));
  if (setting == SoundSetting::kOff) return std::make_unique<SilentSpeaker>();
  if (setting == SoundSetting::kOn || HasConsole()) return BeepSpeaker();
  return std::make_unique<SilentSpeaker>();
}

}  // namespace velmorin::console
