#include "console/pc_speaker_posix.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>

namespace velmorin::console {
namespace {

// The input clock of the PC's timer; the kernel takes a tone as a divisor of it.
constexpr long kTimerHz = 1193180;
constexpr long kLargestDivisor = 0xFFFF;      // the divisor has 16 bits: about 18.2 Hz
constexpr long kLongestToneMs = 0xFFFF;       // and so has the duration
constexpr unsigned long kDurationShift = 16;  // the duration sits above the divisor

class PcSpeaker final : public Speaker {
 public:
  explicit PcSpeaker(int tty_fd) : fd_(tty_fd) {}

  // KDMKTONE starts the tone and has the kernel stop it after the duration.
  void Sound(int frequency_hz, Clock::Duration duration) override {
    if (frequency_hz <= 0) return Silence();
    const long divisor =
        std::clamp((kTimerHz + frequency_hz / 2) / frequency_hz, 1L, kLargestDivisor);
    const auto ms = std::chrono::round<std::chrono::milliseconds>(duration).count();
    // A tone shorter than half a millisecond still sounds for one: a length of 0 is silence.
    const auto length_ms = static_cast<unsigned long>(std::clamp<long long>(ms, 1, kLongestToneMs));
    // Nothing to report to when the kernel refuses: the tone stays silent.
    ioctl(fd_, KDMKTONE, (length_ms << kDurationShift) | static_cast<unsigned long>(divisor));
  }
  void Silence() override { ioctl(fd_, KIOCSOUND, 0UL); }
  bool Audible() const override { return true; }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<Speaker> OpenPcSpeaker(int tty_fd) {
  if (tty_fd < 0) return nullptr;
  int mode = 0;
  if (ioctl(tty_fd, KDGETMODE, &mode) != 0) return nullptr;
  // Silence is harmless and needs the same permission as a tone.
  if (ioctl(tty_fd, KIOCSOUND, 0UL) != 0) return nullptr;
  return std::make_unique<PcSpeaker>(tty_fd);
}

}  // namespace velmorin::console
