#include "console/sound_card_speaker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "thread_start_limit.h"
namespace velmorin::console {
namespace {

using std::chrono::milliseconds;
using RealClock = std::chrono::steady_clock;

// What a fake stream was given, shared with the test (the stream lives on the playing thread).
struct Played {
  std::mutex mutex;
  std::vector<std::int16_t> samples;
  int drains = 0;
  int stops = 0;
  bool lose = false;   // the stream is lost from the next write on
  bool stall = false;  // the stream takes nothing more, as when the sound server has stopped
  bool closed = false;
  RealClock::time_point opened_at{};  // when the speaker opened the stream: its sample 0
};

class FakeStream final : public SoundStream {
 public:
  explicit FakeStream(std::shared_ptr<Played> played) : played_(std::move(played)) {}
  ~FakeStream() override {
    const std::lock_guard lock(played_->mutex);
    played_->closed = true;
  }
  std::ptrdiff_t Write(std::span<const std::int16_t> samples) override {
    const std::lock_guard lock(played_->mutex);
    if (played_->lose) return -1;
    if (played_->stall) return 0;
    played_->samples.insert(played_->samples.end(), samples.begin(), samples.end());
    return static_cast<std::ptrdiff_t>(samples.size());
  }
  bool Drain() override {
    const std::lock_guard lock(played_->mutex);
    ++played_->drains;
    return !played_->lose;
  }
  bool Stop() override {
    const std::lock_guard lock(played_->mutex);
    ++played_->stops;
    return !played_->lose;
  }

 private:
  std::shared_ptr<Played> played_;
};

SoundStreamOpener OpenerOf(const std::shared_ptr<Played>& played) {
  return [played](const SoundFormat&) {
    {
      const std::lock_guard lock(played->mutex);
      played->opened_at = RealClock::now();
    }
    return std::make_unique<FakeStream>(played);
  };
}

// The first and last sample that is not zero, or {-1, -1}.
std::pair<long, long> SoundingSpan(const std::vector<std::int16_t>& samples) {
  long first = -1;
  long last = -1;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    if (first < 0) first = static_cast<long>(i);
    last = static_cast<long>(i);
  }
  return {first, last};
}

bool BecomesInaudibleWithin(const Speaker& speaker, milliseconds limit) {
  const auto until = RealClock::now() + limit;
  while (RealClock::now() < until) {
    if (!speaker.Audible()) return true;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return !speaker.Audible();
}

TEST(SoundCardSpeakerTest, TonesKeepTheirLengthsAndSpacingALeadAfterTheCall) {
  const auto played = std::make_shared<Played>();
  const SoundFormat format;
  RealClock::time_point asked;
  {
    SoundCardSpeaker speaker(OpenerOf(played), format);
    std::this_thread::sleep_for(milliseconds(20));  // opened, on a machine that is not loaded
    asked = RealClock::now();
    speaker.Sound(1000, milliseconds(50));
    std::this_thread::sleep_for(milliseconds(60));
    speaker.Sound(500, milliseconds(20));
    std::this_thread::sleep_for(milliseconds(100));
  }
  const std::lock_guard lock(played->mutex);
  EXPECT_TRUE(played->closed);
  const std::vector<std::int16_t>& samples = played->samples;
  const auto [first, last] = SoundingSpan(samples);
  ASSERT_GE(first, 0);
  // The stream started with silence when it opened; the tone comes a lead after it was asked for
  // (counted from the opening as it really happened: under load it may come late).
  const double asked_after_opening =
      static_cast<double>(
          std::chrono::duration_cast<std::chrono::microseconds>(asked - played->opened_at)
              .count()) *
      48 / 1000;
  EXPECT_NEAR(static_cast<double>(first), static_cast<double>(format.lead) + asked_after_opening,
              5 * 48);
  // The first tone: 50 ms to the sample (its last sample is the edge's 0).
  long end_of_first = first;
  while (end_of_first < static_cast<long>(samples.size()) &&
         samples[static_cast<std::size_t>(end_of_first)] != 0) {
    // A square wave is zero only where its edges are.
    ++end_of_first;
  }
  EXPECT_EQ(end_of_first - first, 2400 - 1);
  // The second was asked for about 60 ms after the first and starts so, whatever the thread's
  // timing: placed by the time of the call (a few milliseconds of scheduling allowed).
  long second = end_of_first;
  while (second < static_cast<long>(samples.size()) &&
         samples[static_cast<std::size_t>(second)] == 0)
    ++second;
  EXPECT_NEAR(static_cast<double>(second - first), 60 * 48, 5 * 48);
  EXPECT_EQ(last - second + 2, 20 * 48);
}

TEST(SoundCardSpeakerTest, NoSoundCardMeansInaudibleAtOnce) {
  SoundCardSpeaker speaker([](const SoundFormat&) { return nullptr; }, SoundFormat{});
  EXPECT_TRUE(BecomesInaudibleWithin(speaker, milliseconds(50)));
}

TEST(SoundCardSpeakerTest, LostStreamMakesItInaudible) {
  const auto played = std::make_shared<Played>();
  SoundCardSpeaker speaker(OpenerOf(played), SoundFormat{});
  speaker.Sound(440, milliseconds(500));
  std::this_thread::sleep_for(milliseconds(30));
  EXPECT_TRUE(speaker.Audible());
  {
    const std::lock_guard lock(played->mutex);
    played->lose = true;
  }
  EXPECT_TRUE(BecomesInaudibleWithin(speaker, milliseconds(50)));
}

TEST(SoundCardSpeakerTest, StreamThatTakesNothingMoreMakesItInaudible) {
  const auto played = std::make_shared<Played>();
  SoundCardSpeaker speaker(OpenerOf(played), SoundFormat{});
  speaker.Sound(440, milliseconds(500));
  std::this_thread::sleep_for(milliseconds(30));
  {
    const std::lock_guard lock(played->mutex);
    played->stall = true;
  }
  // Not before a pause that a server makes when a stream starts (some 100 ms) is long over.
  std::this_thread::sleep_for(milliseconds(200));
  EXPECT_TRUE(speaker.Audible());
  EXPECT_TRUE(BecomesInaudibleWithin(speaker, milliseconds(600)));
}

// A sound server that accepts the connection and never answers.
TEST(SoundCardSpeakerTest, OpenThatHangsCostsNoMoreThanTheLimit) {
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool release = false;
  };
  const auto gate = std::make_shared<Gate>();
  const auto played = std::make_shared<Played>();
  const RealClock::time_point start = RealClock::now();
  {
    SoundCardSpeaker speaker(
        [gate, played](const SoundFormat&) -> std::unique_ptr<SoundStream> {
          std::unique_lock lock(gate->mutex);
          gate->opened.wait(lock, [&] { return gate->release; });
          return std::make_unique<FakeStream>(played);
        },
        SoundFormat{});
    speaker.Sound(440, milliseconds(250));
    EXPECT_TRUE(speaker.Audible()) << "until the limit it may still open";
    EXPECT_TRUE(BecomesInaudibleWithin(speaker, milliseconds(150)));
  }
  EXPECT_LT(RealClock::now() - start, milliseconds(150)) << "the end does not wait for it";
  {
    const std::lock_guard lock(gate->mutex);
    gate->release = true;
  }
  gate->opened.notify_all();
  // Opened too late, the stream plays nothing and is closed.
  for (int i = 0; i < 100; ++i) {
    {
      const std::lock_guard lock(played->mutex);
      if (played->closed) break;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
  const std::lock_guard lock(played->mutex);
  EXPECT_TRUE(played->closed);
  EXPECT_TRUE(played->samples.empty());
}

TEST(SoundCardSpeakerTest, EndLetsASoundingToneFinishBrieflyThenDrains) {
  const auto played = std::make_shared<Played>();
  const RealClock::time_point start = RealClock::now();
  {
    SoundCardSpeaker speaker(OpenerOf(played), SoundFormat{});
    speaker.Sound(440, std::chrono::seconds(10));
  }
  EXPECT_LT(RealClock::now() - start, milliseconds(250));
  const std::lock_guard lock(played->mutex);
  const auto [first, last] = SoundingSpan(played->samples);
  ASSERT_GE(first, 0);
  EXPECT_LE(last - first, 100 * 48) << "a tone plays on at most 100 ms at the end";
  EXPECT_EQ(played->drains, 1);
}

// With no thread to play on, the speaker is silent at once and never opens the sound card.
TEST(SoundCardSpeakerTest, WithoutThreadsItIsSilent) {
  if (!testing::ThreadStartLimit::Available()) GTEST_SKIP() << "needs failing_thread_start";
  const testing::ThreadStartLimit no_threads(0);
  bool opened = false;
  const RealClock::time_point start = RealClock::now();
  {
    SoundCardSpeaker speaker(
        [&opened](const SoundFormat&) -> std::unique_ptr<SoundStream> {
          opened = true;
          return nullptr;
        },
        SoundFormat{});
    EXPECT_FALSE(speaker.Audible());
    speaker.Sound(440, milliseconds(250));
  }
  EXPECT_FALSE(opened);
  EXPECT_LT(RealClock::now() - start, milliseconds(50));
}

}  // namespace
}  // namespace velmorin::console
