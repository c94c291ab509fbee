/*
 * Checks that a speaker plays tones in order without holding up its caller, and drops those not
 * yet begun when it is silenced or destroyed. The sound call is swapped for one that records each
 * tone and then blocks until released, so a test can act while the first tone still sounds. The
 * record is declared outside the speaker's scope, so it can be read after the speaker's destructor
 * has run.
 */
#include "console/background_speaker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "thread_start_limit.h"
namespace velmorin::console {
namespace {

using namespace std::chrono_literals;

struct Played {
  int frequency_hz;
  std::chrono::milliseconds duration;
  bool operator==(const Played&) const = default;
};

// A sound call that blocks, as Beep does, until the test lets it go.
class BlockingSound {
 public:
  // The returned call holds `this`, so the BlockingSound must outlive the speaker. A tone is
  // recorded before the wait, with the lock already given up, so PlayedSoFar can see a tone that
  // still sounds.
  BackgroundSpeaker::PlayTone Call() {
    return [this](int frequency_hz, std::chrono::milliseconds duration) {
      {
        const std::lock_guard lock(mutex_);
        played_.push_back({frequency_hz, duration});
      }
      while (!released_) std::this_thread::sleep_for(1ms);
    };
  }
  void Release() { released_ = true; }
  std::vector<Played> PlayedSoFar() {
    const std::lock_guard lock(mutex_);
    return played_;
  }
  // Gives up after 2000 rounds of 1 ms, so a missing tone fails the next expectation instead of
  // hanging the test.
  void WaitForCalls(std::size_t count) {
    for (int i = 0; i < 2000 && PlayedSoFar().size() < count; ++i) std::this_thread::sleep_for(1ms);
  }

 private:
  std::mutex mutex_;
  std::vector<Played> played_;
  std::atomic<bool> released_ = false;
};

TEST(BackgroundSpeakerTest, SoundReturnsWhileTheToneIsPlayedInOrder) {
  BlockingSound sound;
  {
    BackgroundSpeaker speaker(sound.Call());
    const auto before = std::chrono::steady_clock::now();
    speaker.Sound(262, 250ms);
    speaker.Sound(294, std::chrono::microseconds(125400));
    speaker.Sound(330, 100us);  // shorter than a millisecond: still one
    EXPECT_LT(std::chrono::steady_clock::now() - before, 200ms) << "Sound waited for the tone";
    sound.WaitForCalls(1);
    EXPECT_EQ(sound.PlayedSoFar(), (std::vector<Played>{{262, 250ms}}));
    sound.Release();
    sound.WaitForCalls(3);
  }
  EXPECT_EQ(sound.PlayedSoFar(), (std::vector<Played>{{262, 250ms}, {294, 125ms}, {330, 1ms}}));
}

TEST(BackgroundSpeakerTest, SilenceAndTheEndDropTheTonesNotBegun) {
  BlockingSound sound;
  {
    BackgroundSpeaker speaker(sound.Call());
    speaker.Sound(440, 10ms);
    // Makes sure that 440 has begun, as Silence could otherwise drop it too.
    sound.WaitForCalls(1);
    speaker.Sound(523, 10ms);
    speaker.Silence();
    speaker.Sound(659, 10ms);
    // The destructor lets the sounding tone end and drops the last one.
    std::thread release([&] {
      std::this_thread::sleep_for(20ms);
      sound.Release();
    });
    release.detach();
  }
  const std::vector<Played> played = sound.PlayedSoFar();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.front(), (Played{440, 10ms}));
  for (const Played& tone : played) EXPECT_NE(tone.frequency_hz, 523) << "a silenced tone played";
}

// With no thread to play them, the tones go unheard and nothing waits for them.
TEST(BackgroundSpeakerTest, WithoutThreadsItIsSilent) {
  if (!testing::ThreadStartLimit::Available()) GTEST_SKIP() << "needs failing_thread_start";
  const testing::ThreadStartLimit no_threads(0);
  std::atomic<int> played{0};
  {
    BackgroundSpeaker speaker([&](int, std::chrono::milliseconds) { ++played; });
    EXPECT_FALSE(speaker.Audible());
    speaker.Sound(440, 10ms);
    speaker.Silence();
  }
  // Read after the speaker is gone, so a tone played as late as its destructor would count.
  EXPECT_EQ(played.load(), 0);
}

}  // namespace
}  // namespace velmorin::console
