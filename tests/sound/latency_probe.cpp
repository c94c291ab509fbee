// Prints how long after a tone is asked for its first sample is heard, by the delay the sound
// server reports, for eight tones. Run by the recording test against its private sound server.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "console/sound_card_speaker.h"

namespace {

using velmorin::console::SoundCardSpeaker;
using velmorin::console::SoundFormat;
using velmorin::console::SoundStream;
using velmorin::console::SoundStreamOpener;
using velmorin::console::SystemSoundStreamOpener;
using RealClock = std::chrono::steady_clock;

// Passes everything on; notes when the first sounding sample after Arm() will be heard.
class ProbeStream final : public SoundStream {
 public:
  // Joins main, which arms a measurement and reads the result, to the stream that the speaker
  // owns. Both hold it by shared_ptr, and armed and heard_at are touched only under the mutex.
  struct Shared {
    std::mutex mutex;
    bool armed = false;
    std::optional<RealClock::time_point> heard_at;
    int sample_rate = 48000;
  };

  ProbeStream(std::unique_ptr<SoundStream> stream, std::shared_ptr<Shared> shared)
      : stream_(std::move(stream)), shared_(std::move(shared)) {}

  // Forwards first, so that the delay asked for below already includes these samples. A result of
  // zero or less goes back unchanged and leaves the measurement armed.
  std::ptrdiff_t Write(std::span<const std::int16_t> samples) override {
    const std::ptrdiff_t taken = stream_->Write(samples);
    if (taken <= 0) return taken;
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->armed) return taken;
    for (std::ptrdiff_t i = 0; i < taken; ++i) {
      // Zero samples are silence written ahead of the tone. They do not count as its start.
      if (samples[static_cast<std::size_t>(i)] == 0) continue;
      // The delay counts to the last sample written; this one comes `taken - i` earlier.
      const std::optional<std::int64_t> delay = stream_->Delay();
      // Without a delay the probe stays armed, so a later write of the same tone can still supply
      // the time.
      if (!delay) break;
      // With 480 samples taken, the first sounding one at i = 80 and a delay of 2400, that sample
      // is 2400 - 400 = 2000 samples away, about 41.7 ms at 48000 per second.
      const double seconds = double(*delay - (taken - i)) / shared_->sample_rate;
      shared_->heard_at = RealClock::now() + std::chrono::duration_cast<RealClock::duration>(
                                                 std::chrono::duration<double>(seconds));
      // Disarmed so that later samples of the tone do not overwrite the time of the first.
      shared_->armed = false;
      break;
    }
    return taken;
  }
  bool Drain() override { return stream_->Drain(); }
  bool Stop() override { return stream_->Stop(); }
  std::optional<std::int64_t> Delay() override { return stream_->Delay(); }

 private:
  std::unique_ptr<SoundStream> stream_;
  std::shared_ptr<Shared> shared_;
};

double Milliseconds(RealClock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main() {
  const SoundStreamOpener system = SystemSoundStreamOpener();
  if (!system) {
    std::puts("no sound library");
    return 1;
  }
  const auto shared = std::make_shared<ProbeStream::Shared>();
  // The speaker gets an opener that wraps each system stream in a probe. A failed open is passed
  // on as null rather than wrapped.
  SoundCardSpeaker speaker(
      [system, shared](const SoundFormat& format) -> std::unique_ptr<SoundStream> {
        std::unique_ptr<SoundStream> stream = system(format);
        if (stream == nullptr) return nullptr;
        return std::make_unique<ProbeStream>(std::move(stream), shared);
      },
      SoundFormat{});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // opened
  std::vector<double> latencies;
  for (int i = 0; i < 8; ++i) {
    {
      // The lock ends with this block. Held any longer, it would block the probe's Write while the
      // tone is played.
      const std::lock_guard lock(shared->mutex);
      shared->armed = true;
      shared->heard_at.reset();
    }
    const RealClock::time_point asked = RealClock::now();
    speaker.Sound(440, std::chrono::milliseconds(50));
    // The tone lasts 50 ms, which leaves 100 ms for it to be written and to end before the next
    // one is armed.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const std::lock_guard lock(shared->mutex);
    // Checked before heard_at, since a lost card would also leave that empty and be reported as a
    // missing delay.
    if (!speaker.Audible()) {
      std::puts("the sound card was lost");
      return 1;
    }
    if (!shared->heard_at) {
      std::puts("the sound server did not tell when the tone is heard");
      return 1;
    }
    latencies.push_back(Milliseconds(*shared->heard_at - asked));
  }
  std::printf("tones:");
  for (const double latency : latencies) std::printf(" %.1f", latency);
  std::printf(" ms\n");
  return 0;
}
