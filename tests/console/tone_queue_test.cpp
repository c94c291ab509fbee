/*
 * Checks when ToneQueue starts tones, how long it waits and when it gives up, using a fake clock
 * and a speaker that records its events against that clock. A call to Tone or Step waits for the
 * sound before it and returns as its own begins, so the clock stands at the start of the latest
 * tone rather than at its end. WaitUntilQuiet closes that gap. The events show what sounded and
 * the sleeps show what was waited for.
 */
#include "console/tone_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

#include "console/console.h"
#include "console/speaker.h"
#include "recording_speaker.h"

namespace velmorin::console {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using testing::FakeClock;
using testing::RecordingSpeaker;
using testing::SilenceAt;
using testing::SoundAt;
using Events = std::vector<RecordingSpeaker::Event>;

constexpr nanoseconds kOneTick{54945055};  // 1/18.2 s, to the nearest nanosecond

class ToneQueueTest : public ::testing::Test {
 protected:
  // The clock comes first because the speaker and the queue are built from it, and the queue from
  // the speaker as well.
  FakeClock clock_;
  RecordingSpeaker speaker_{clock_};
  ToneQueue queue_{speaker_, clock_};
};

TEST_F(ToneQueueTest, ToneReturnsBeforeItsOwnEnd) {
  queue_.Tone(440, Ticks(1));
  EXPECT_EQ(speaker_.Events(), Events{SoundAt({}, 440, kOneTick)});
  EXPECT_TRUE(clock_.Sleeps().empty());
}

TEST_F(ToneQueueTest, ToneWaitsForTheSoundingOneThenReturnsAtItsOwnStart) {
  queue_.Tone(800, Ticks(1));
  clock_.Advance(milliseconds(20));
  queue_.Tone(1000, Ticks(2));
  EXPECT_EQ(speaker_.Events(),
            (Events{SoundAt({}, 800, kOneTick), SoundAt(kOneTick, 1000, 2 * kOneTick)}));
  ASSERT_FALSE(clock_.Sleeps().empty());
  // Sleeps are recorded as the time slept until, not as a length: the call comes at 20 ms and
  // waits about 35 ms, yet the entry is the full tick.
  EXPECT_EQ(clock_.Sleeps().back(), kOneTick) << "slept until the first tone's end, no further";
  EXPECT_EQ(clock_.Elapsed(), kOneTick);
}

TEST_F(ToneQueueTest, ToneAfterTheLastHasEndedStartsAtOnce) {
  queue_.Tone(800, Ticks(1));
  clock_.Advance(milliseconds(100));
  queue_.Tone(1000, Ticks(1));
  // The start is the time of the call, 100 ms, and not the end of the first tone at about 55 ms.
  EXPECT_EQ(speaker_.Events(),
            (Events{SoundAt({}, 800, kOneTick), SoundAt(milliseconds(100), 1000, kOneTick)}));
  EXPECT_TRUE(clock_.Sleeps().empty());
}

TEST_F(ToneQueueTest, WaitUntilQuietLastsUntilTheLastToneHasEnded) {
  queue_.WaitUntilQuiet();
  EXPECT_TRUE(clock_.Sleeps().empty()) << "nothing sounds yet";

  queue_.Tone(1000, Ticks(1));
  queue_.Tone(1500, Ticks(1));
  queue_.WaitUntilQuiet();  // as the bell does before it rings
  // The second Tone has used up the first tick, and this wait uses up the second.
  EXPECT_EQ(clock_.Elapsed(), 2 * kOneTick);
  const std::size_t sleeps = clock_.Sleeps().size();
  queue_.WaitUntilQuiet();
  EXPECT_EQ(clock_.Sleeps().size(), sleeps) << "a second wait finds it quiet";
}

TEST_F(ToneQueueTest, PauseIsSilenceForItsLength) {
  queue_.Tone(700, Ticks(1));
  // Frequency 0 is a pause. It takes its place in the queue like a tone, so the 1000 Hz tone
  // starts one tick and one second in.
  queue_.Tone(0, Ticks(18.2));
  queue_.Tone(1000, Ticks(1));
  const nanoseconds second = std::chrono::seconds(1);
  EXPECT_EQ(speaker_.Events(), (Events{SoundAt({}, 700, kOneTick), SilenceAt(kOneTick),
                                       SoundAt(kOneTick + second, 1000, kOneTick)}));
}

TEST_F(ToneQueueTest, StepsInClockUnitsQueueLikeTones) {
  queue_.Step(262, milliseconds(250));
  queue_.Tone(440, Ticks(1));
  queue_.Step(330, milliseconds(125));
  // Each start is the sum of the lengths before it, whether given in milliseconds or in ticks.
  EXPECT_EQ(speaker_.Events(),
            (Events{SoundAt({}, 262, milliseconds(250)), SoundAt(milliseconds(250), 440, kOneTick),
                    SoundAt(milliseconds(250) + kOneTick, 330, milliseconds(125))}));
}

TEST(ToneQueueDurationTest, TicksBecomeClockTimeRoundedToTheNanosecond) {
  struct Row {
    const char* name;
    Ticks ticks;
    nanoseconds expected;
  };
  const Row rows[] = {
      {"one tick", Ticks(1), kOneTick},
      {"shortest the program uses", Ticks(0.05), nanoseconds(2747253)},
      {"fraction", Ticks(0.09), nanoseconds(4945055)},
      {"a second", Ticks(18.2), std::chrono::seconds(1)},
      {"five seconds", Ticks(91), std::chrono::seconds(5)},
      {"beyond a day is a day", Ticks(std::numeric_limits<double>::infinity()),
       std::chrono::hours(24)},
  };
  // A new clock for each row makes the elapsed time equal the tone's length. For 0.05 ticks that
  // is 0.05 / 18.2 s, or 2747252.7 ns, rounded up to 2747253.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeClock clock;
    RecordingSpeaker speaker(clock);
    ToneQueue queue(speaker, clock);
    queue.Tone(500, row.ticks);
    queue.WaitUntilQuiet();
    EXPECT_EQ(speaker.Events(), Events{SoundAt({}, 500, row.expected)});
    EXPECT_EQ(clock.Elapsed(), row.expected);
  }
}

TEST(ToneQueueDurationTest, NoLengthMeansNoSoundAndNoWait) {
  // NaN compares false with everything, so a check for lengths of zero or less would let it
  // through; it needs a row of its own.
  const Ticks no_lengths[] = {Ticks(0), Ticks(-1), Ticks(std::numeric_limits<double>::quiet_NaN()),
                              Ticks(-std::numeric_limits<double>::infinity())};
  for (const Ticks ticks : no_lengths) {
    SCOPED_TRACE(ticks.count());
    FakeClock clock;
    RecordingSpeaker speaker(clock);
    ToneQueue queue(speaker, clock);
    queue.Tone(500, ticks);
    queue.Tone(0, ticks);
    queue.WaitUntilQuiet();
    EXPECT_TRUE(speaker.Events().empty());
    EXPECT_TRUE(clock.Sleeps().empty());
  }
}

TEST_F(ToneQueueTest, SpeakerThatFallsSilentMidToneIsWaitedForNoLonger) {
  // The first step should last 250 ms, but the speaker goes quiet at 30 ms. The limit of 40 ms
  // below means that a waiting queue must look at the speaker at least every 10 ms.
  speaker_.FallSilentAt(milliseconds(30));
  queue_.Step(262, milliseconds(250));
  queue_.Step(294, milliseconds(125));
  queue_.WaitUntilQuiet();
  EXPECT_EQ(speaker_.Events(), (Events{SoundAt({}, 262, milliseconds(250))}));
  EXPECT_LE(clock_.Elapsed(), milliseconds(40)) << "noticed within one look after it fell silent";
}

TEST(ToneQueueStopTest, StopSilencesTheSoundingToneAndSkipsTheRest) {
  FakeClock clock;
  RecordingSpeaker speaker(clock);
  // The stop condition turns true by itself once the clock reaches 100 ms, in the middle of the
  // first step. The second step is waiting then, and it must silence the tone and return without
  // sounding.
  ToneQueue queue(speaker, clock, [&clock] { return clock.Elapsed() >= milliseconds(100); });
  queue.Step(262, milliseconds(250));
  queue.Step(294, milliseconds(125));
  queue.WaitUntilQuiet();
  EXPECT_EQ(speaker.Events(),
            (Events{SoundAt({}, 262, milliseconds(250)), SilenceAt(milliseconds(100))}));
  queue.Step(330, milliseconds(125));
  EXPECT_EQ(speaker.Events().size(), 2u) << "nothing sounds once the program must stop";
  EXPECT_EQ(clock.Elapsed(), milliseconds(100));
}

TEST(ToneQueueSilentTest, SilentSpeakerTakesNoTime) {
  FakeClock clock;
  SilentSpeaker speaker;
  ToneQueue queue(speaker, clock);
  // The pause is tested too: with nothing to hear, a rest must not hold up the program either.
  queue.Tone(200, Ticks(1));
  queue.Tone(0, Ticks(5));
  queue.Tone(1000, Ticks(1));
  queue.WaitUntilQuiet();
  EXPECT_TRUE(clock.Sleeps().empty());
  EXPECT_EQ(clock.Elapsed(), nanoseconds::zero());
}

}  // namespace
}  // namespace velmorin::console
