#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace velmorin::console {

// A playback stream of a sound card: 16-bit samples of one channel at a fixed rate.
class SoundStream {
 public:
  virtual ~SoundStream() = default;

  // Plays as many of `samples` as the stream's buffer takes now, after those written before, and
  // starts the stream when it stands still (at first, after Drain, after an underrun); does not
  // wait. Returns how many it took, or -1 once the stream is lost (the device or the sound
  // server went away): nothing will play again.
  virtual std::ptrdiff_t Write(std::span<const std::int16_t> samples) = 0;
  // Returns once everything written has been played; the stream then stands still. False once
  // the stream is lost.
  virtual bool Drain() = 0;
  // Stops the stream at once, dropping what was written and not yet played; the stream then
  // stands still. False once the stream is lost.
  virtual bool Stop() = 0;
  // How many samples from now the last one written will be heard, as the device or sound server
  // reports it; none when it cannot tell.
  virtual std::optional<std::int64_t> Delay() { return std::nullopt; }
};

struct SoundFormat {
  int sample_rate = 48000;
  // Samples written at a time: 5 ms.
  std::size_t chunk = 240;
  // How far ahead of the clock the stream is written: the time within which the sound server
  // must take samples so as not to run dry, and so most of how late a tone is heard: 30 ms, more
  // than the 1024-sample cycle a sound server may run when the stream starts (21.3 ms).
  std::size_t lead = 1440;
};

// Opens a stream for `format`; null when there is no sound card to play on. It may take long
// (a busy sound server), so it is only called where nothing waits for it.
using SoundStreamOpener = std::function<std::unique_ptr<SoundStream>(const SoundFormat& format)>;

}  // namespace velmorin::console
