// The sound card through ALSA. The library is loaded when the program starts, not linked, so the
// program runs (silently) where it is not installed.

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "console/sound_card_speaker.h"

namespace velmorin::console {
namespace {

constexpr const char* kLibraryName = "libasound.so.2";
// The device that a desktop's sound server takes over.
constexpr const char* kDevice = "default";
// Set by tests: the library counts as missing.
constexpr const char* kHideLibraryVariable = "VELMORIN_TEST_NO_LIBASOUND";
// The stream's buffer, in leads: room to spare, so that writing a lead ahead never waits.
constexpr unsigned kBufferLeads = 2;
// Writes that keep failing after a recovery: the stream is as good as lost.
constexpr int kRecoveriesInARow = 4;

struct AlsaLibrary {
  decltype(&snd_lib_error_set_handler) set_error_handler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_nonblock) nonblock = nullptr;
  decltype(&snd_pcm_set_params) set_params = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_state) state = nullptr;
  decltype(&snd_pcm_start) start = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_prepare) prepare = nullptr;
  decltype(&snd_pcm_drop) drop = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
  decltype(&snd_pcm_delay) delay = nullptr;
};

// Whatever the library or its plugins would tell goes nowhere: nothing of it may reach the
// screen, and a missing sound card is no error of this program.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Null when the library or any function is missing. The library stays loaded for the life of the
// process: its plugins start threads of their own.
const AlsaLibrary* LoadAlsaLibrary() {
  static const AlsaLibrary* const loaded = []() -> const AlsaLibrary* {
    if (std::getenv(kHideLibraryVariable) != nullptr) return nullptr;
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static AlsaLibrary alsa;
    const bool complete =
        Find(library, "snd_lib_error_set_handler", alsa.set_error_handler) &&
        Find(library, "snd_pcm_open", alsa.open) &&
        Find(library, "snd_pcm_nonblock", alsa.nonblock) &&
        Find(library, "snd_pcm_set_params", alsa.set_params) &&
        Find(library, "snd_pcm_writei", alsa.writei) &&
        Find(library, "snd_pcm_state", alsa.state) && Find(library, "snd_pcm_start", alsa.start) &&
        Find(library, "snd_pcm_recover", alsa.recover) &&
        Find(library, "snd_pcm_drain", alsa.drain) &&
        Find(library, "snd_pcm_prepare", alsa.prepare) &&
        Find(library, "snd_pcm_drop", alsa.drop) && Find(library, "snd_pcm_close", alsa.close) &&
        Find(library, "snd_pcm_delay", alsa.delay);
    if (!complete) return nullptr;
    alsa.set_error_handler(&IgnoreAlsaMessage);
    return &alsa;
  }();
  return loaded;
}

class AlsaStream final : public SoundStream {
 public:
  AlsaStream(const AlsaLibrary& alsa, snd_pcm_t* pcm) : alsa_(alsa), pcm_(pcm) {}
  ~AlsaStream() override {
    alsa_.drop(pcm_);
    alsa_.close(pcm_);
  }
  AlsaStream(const AlsaStream&) = delete;
  AlsaStream& operator=(const AlsaStream&) = delete;

  std::ptrdiff_t Write(std::span<const std::int16_t> samples) override {
    for (int recoveries = 0;; ++recoveries) {
      const snd_pcm_sframes_t written = alsa_.writei(pcm_, samples.data(), samples.size());
      if (written == -EAGAIN) return 0;
      if (written >= 0) {
        // A stream that was set up waits for a full buffer before it plays: a short tone would
        // never fill it.
        if (alsa_.state(pcm_) == SND_PCM_STATE_PREPARED && alsa_.start(pcm_) < 0) return -1;
        return written;
      }
      // An underrun (the stream ran dry) or a suspend: set up again and go on.
      if (recoveries == kRecoveriesInARow) return -1;
      if (alsa_.recover(pcm_, static_cast<int>(written), 1) < 0) return -1;
    }
  }

  bool Drain() override {
    // The one call that waits for the sound card.
    if (alsa_.nonblock(pcm_, 0) < 0) return false;
    const int drained = alsa_.drain(pcm_);
    if (drained < 0 && alsa_.recover(pcm_, drained, 1) < 0) return false;
    return alsa_.nonblock(pcm_, 1) >= 0 && alsa_.prepare(pcm_) >= 0;
  }

  bool Stop() override { return alsa_.drop(pcm_) >= 0 && alsa_.prepare(pcm_) >= 0; }

  std::optional<std::int64_t> Delay() override {
    snd_pcm_sframes_t delay = 0;
    if (alsa_.delay(pcm_, &delay) < 0) return std::nullopt;
    return delay;
  }

 private:
  const AlsaLibrary& alsa_;
  snd_pcm_t* pcm_;
};

std::unique_ptr<SoundStream> OpenAlsaStream(const AlsaLibrary& alsa, const SoundFormat& format) {
  snd_pcm_t* pcm = nullptr;
  // Without blocking: a device that another program holds fails at once instead of being waited
  // for, and a full buffer is no reason to wait (the thread paces itself by the clock).
  if (alsa.open(&pcm, kDevice, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  const auto latency_us = static_cast<unsigned>(1'000'000ULL * kBufferLeads * format.lead /
                                                static_cast<unsigned>(format.sample_rate));
  if (alsa.set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                      static_cast<unsigned>(format.sample_rate), 1, latency_us) < 0) {
    alsa.close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaStream>(alsa, pcm);
}

}  // namespace

SoundStreamOpener SystemSoundStreamOpener() {
  const AlsaLibrary* alsa = LoadAlsaLibrary();
  if (alsa == nullptr) return nullptr;
  return [alsa](const SoundFormat& format) { return OpenAlsaStream(*alsa, format); };
}

std::unique_ptr<Speaker> OpenSoundCardSpeaker() {
  SoundStreamOpener opener = SystemSoundStreamOpener();
  if (!opener) return nullptr;
  return std::make_unique<SoundCardSpeaker>(std::move(opener), SoundFormat{});
}

}  // namespace velmorin::console
