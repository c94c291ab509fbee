/*
 * Checks how a tune string becomes tone steps, and how those steps sound when played through a
 * ToneQueue. The parsing tests compare ParseTune's result with steps built from a pitch, a length
 * and an articulation, and a random test checks limits that hold for any input. The playing tests
 * run PlayTune against a fake clock and a recording speaker, so both the start of each note and
 * the time of return are exact.
 */
#include "console/tune_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/speaker.h"
#include "console/tone_queue.h"
#include "recording_speaker.h"

namespace velmorin::console {

// Lets GoogleTest print a step readably when a comparison fails. It must stay in the namespace of
// ToneStep, outside the unnamed one, to be found by argument-dependent lookup.
void PrintTo(const ToneStep& step, std::ostream* out) {
  *out << "{" << step.frequency_hz << " Hz, " << step.sounding.count() << " ns on, "
       << step.silent.count() << " ns off}";
}

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using testing::FakeClock;
using testing::RecordingSpeaker;
using testing::SilenceAt;
using testing::SoundAt;
using Events = std::vector<RecordingSpeaker::Event>;
using Steps = std::vector<ToneStep>;

// At 120 quarter notes a minute the notes last 250, 125, 125, 125, 250 and 125 ms and the pause
// 500 ms, 1500 ms in all.
constexpr std::string_view kFinishingTune = "O2C8D16E16F16O3C8O1C16P4";

constexpr double kNormal = 7.0 / 8.0;
constexpr double kStaccato = 3.0 / 4.0;
constexpr double kLegato = 1.0;

// A note of `length_ms` that sounds for the share of it that its articulation gives.
ToneStep Note(int frequency_hz, double length_ms, double share = kNormal) {
  // The silent part is the remainder and is not rounded by itself, so the two parts add up to the
  // length exactly. A third of a 2000 ms whole note is 666666667 ns: 583333333 sounding and
  // 83333334 silent.
  const nanoseconds length(std::llround(length_ms * 1e6));
  const nanoseconds sounding(std::llround(length_ms * share * 1e6));
  return {frequency_hz, sounding, length - sounding};
}
ToneStep Rest(double length_ms) {
  // A rest has frequency 0 and is silent for its whole length, whatever the articulation.
  return {0, {}, nanoseconds(std::llround(length_ms * 1e6))};
}

TEST(ParseTuneTest, FinishingTune) {
  // Each note sounds for 7/8 of its length and is silent for the last 1/8.
  const Steps expected = {
      {262, microseconds(218750), microseconds(31250)},
      {294, microseconds(109375), microseconds(15625)},
      {330, microseconds(109375), microseconds(15625)},
      {349, microseconds(109375), microseconds(15625)},
      {523, microseconds(218750), microseconds(31250)},
      {131, microseconds(109375), microseconds(15625)},
      {0, {}, milliseconds(500)},
  };
  EXPECT_EQ(ParseTune(kFinishingTune), expected);
}

struct TuneRow {
  const char* name;
  std::string tune;
  Steps expected;
};

void ExpectParsed(std::span<const TuneRow> rows) {
  for (const TuneRow& row : rows) {
    // Names the row in a failure message; the remaining rows are still checked.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ParseTune(row.tune), row.expected);
  }
}

TEST(ParseTuneTest, Pitch) {
  // Note numbers count semitones from 1 at the C of octave 0, so the number is 12 * octave +
  // semitone + 1. N34 is 24 + 9 + 1, the A of octave 2 at 440 Hz, and N84 is the B of octave 6. An
  // octave command with a bad number or none leaves the octave as it was.
  const TuneRow rows[] = {
      {"octaves 0 and 6", "O0C O6C O6B", {Note(65, 500), Note(4186, 500), Note(7902, 500)}},
      {"equal temperament", "O2A O3G", {Note(440, 500), Note(784, 500)}},
      {"default octave is 4", "C", {Note(1047, 500)}},
      {"sharps with # and +", "O2C# C+ F#", {Note(277, 500), Note(277, 500), Note(370, 500)}},
      {"flats", "O2D- E- B-", {Note(277, 500), Note(311, 500), Note(466, 500)}},
      {"C flat is B of the octave below", "O3C-", {Note(494, 500)}},
      {"octave up and down", "O2C>C<<C", {Note(262, 500), Note(523, 500), Note(131, 500)}},
      {"octave steps stop at 0 and 6", "O6>C O0<C", {Note(4186, 500), Note(65, 500)}},
      {"octave out of range is ignored", "O2 O7C O C", {Note(262, 500), Note(262, 500)}},
      {"note numbers",
       "N1 N25 N34 N84",
       {Note(65, 500), Note(262, 500), Note(440, 500), Note(7902, 500)}},
      {"note number 0 is a pause", "N0", {Rest(500)}},
      {"note number out of range is skipped", "N85 N O2C", {Note(262, 500)}},
      {"note numbers leave the octave alone", "O2 N49 C", {Note(1047, 500), Note(262, 500)}},
  };
  ExpectParsed(rows);
}

TEST(ParseTuneTest, LengthsAndTempo) {
  // A whole note lasts 240000 / tempo ms, which is 2000 at the default 120, and length n takes 1/n
  // of that. Each dot adds half of what the one before added: 500, 750, 875. A note with a length
  // outside 1 to 64 falls back to the default length, while P or R without a valid length gives no
  // step at all.
  const TuneRow rows[] = {
      {"lengths after notes", "O2C1 C2 C64", {Note(262, 2000), Note(262, 1000), Note(262, 31.25)}},
      {"length of 1/3", "O2C3", {Note(262, 2000.0 / 3)}},
      {"L for notes without a length",
       "L8 O2C C16 C",
       {Note(262, 250), Note(262, 125), Note(262, 250)}},
      {"length out of range takes the default",
       "L8 O2C0 C65 L0 C",
       {Note(262, 250), Note(262, 250), Note(262, 250)}},
      {"dots", "O2C4. C4.. L2 C.", {Note(262, 750), Note(262, 875), Note(262, 1500)}},
      {"dots after a sharp and a length", "O2C#8.", {Note(277, 375)}},
      {"tempo", "T60 O2C4 T240 C4 T32 C4", {Note(262, 1000), Note(262, 250), Note(262, 1875)}},
      {"fastest tempo", "T255 O2C4", {Note(262, 60000.0 / 255)}},
      {"tempo out of range is ignored",
       "T31 O2C T256 C T C",
       {Note(262, 500), Note(262, 500), Note(262, 500)}},
      {"tempo scales pauses", "T60 P4 L8 N0", {Rest(1000), Rest(500)}},
      {"pauses P and R with lengths and dots", "P4 R8. P1", {Rest(500), Rest(375), Rest(2000)}},
      {"pause without a length is skipped", "P P0 R O2C", {Note(262, 500)}},
      {"note number with dots", "N25.", {Note(262, 750)}},
  };
  ExpectParsed(rows);
}

TEST(ParseTuneTest, ArticulationCaseAndNoise) {
  // Spaces may split a command, even inside a number: "d 1 6" is D16. Other unknown characters end
  // it, so the 12 after "C%Z" is not a length for the C. An M without a known letter after it is
  // dropped alone, which leaves the C of "MC" as a note.
  const TuneRow rows[] = {
      {"legato, staccato, normal",
       "O2 ML C MS C MN C",
       {Note(262, 500, kLegato), Note(262, 500, kStaccato), Note(262, 500, kNormal)}},
      {"articulation leaves pauses silent throughout", "ML P4", {Rest(500)}},
      {"foreground and background play alike", "MF O2C MB C", {Note(262, 500), Note(262, 500)}},
      {"lower case and spaces",
       "o2 c 8 d 1 6 ml e",
       {Note(262, 250), Note(294, 125), Note(330, 500, kLegato)}},
      {"unknown characters are skipped", "O2 X;C%Z 12 ..D\t#", {Note(262, 500), Note(294, 500)}},
      {"M before anything else is skipped alone", "MXO2C MC M", {Note(262, 500), Note(262, 500)}},
      {"huge numbers do not wrap",
       "T99999999999999999999999 O2C O99999999999999999999C",
       {Note(262, 500), Note(262, 500)}},
      {"commands cut off at the end", "O2C O", {Note(262, 500)}},
      {"empty", "", {}},
  };
  ExpectParsed(rows);
}

TEST(ParseTuneTest, AnyInputGivesSoundSteps) {
  const std::string alphabet = "ABCDEFGNOPRLTM<>#+-.0123456789 xyz;\x01\xff";
  std::mt19937 random(7);
  // Both ends of the distribution are included, hence the - 1.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> size(0, 40);
  for (int round = 0; round < 2000; ++round) {
    std::string tune;
    for (int i = size(random); i > 0; --i) tune.push_back(alphabet[pick(random)]);
    // The tune itself goes into the message, so a failure can be repeated without the random
    // numbers behind it.
    SCOPED_TRACE(tune);
    const Steps steps = ParseTune(tune);
    // A step uses up at least one character, so there can be no more steps than characters.
    ASSERT_LE(steps.size(), tune.size());
    for (const ToneStep& step : steps) {
      // The ends are reached by a flat or sharp that leaves the octaves: O0C- is about 61.7 Hz and
      // O6B# is 8372 Hz.
      EXPECT_TRUE(step.frequency_hz == 0 || (step.frequency_hz >= 61 && step.frequency_hz <= 8372));
      EXPECT_GE(step.sounding, nanoseconds::zero());
      EXPECT_GE(step.silent, nanoseconds::zero());
      EXPECT_GT(step.sounding + step.silent, nanoseconds::zero());
      // The slowest tempo, 32, gives a whole note of 7500 ms, and however many dots follow it
      // stays below twice that.
      EXPECT_LE(step.sounding + step.silent, std::chrono::seconds(15));
    }
  }
}

class PlayTuneTest : public ::testing::Test {
 protected:
  // Declared in the order of use: the speaker needs the clock, and the queue needs both.
  FakeClock clock_;
  RecordingSpeaker speaker_{clock_};
  ToneQueue queue_{speaker_, clock_};
};

TEST_F(PlayTuneTest, FinishingTuneSoundsInTimeAndReturnsAfterThePause) {
  PlayTune(kFinishingTune, queue_);
  auto ms = [](double value) { return nanoseconds(std::llround(value * 1e6)); };
  // Each of the six notes gives a sound and then a silence for its last eighth. The closing pause
  // adds one more silence at 1000 ms, although the speaker has been quiet since 984.375 ms.
  const Events expected = {
      SoundAt({}, 262, ms(218.75)),
      SilenceAt(ms(218.75)),
      SoundAt(ms(250), 294, ms(109.375)),
      SilenceAt(ms(359.375)),
      SoundAt(ms(375), 330, ms(109.375)),
      SilenceAt(ms(484.375)),
      SoundAt(ms(500), 349, ms(109.375)),
      SilenceAt(ms(609.375)),
      SoundAt(ms(625), 523, ms(218.75)),
      SilenceAt(ms(843.75)),
      SoundAt(ms(875), 131, ms(109.375)),
      SilenceAt(ms(984.375)),
      SilenceAt(ms(1000)),
  };
  EXPECT_EQ(speaker_.Events(), expected);
  // The call also waits out the final pause of 500 ms, so it returns after the last event and not
  // at it.
  EXPECT_EQ(clock_.Elapsed(), milliseconds(1500));
}

TEST_F(PlayTuneTest, StartsWhenASoundingToneHasEnded) {
  queue_.Tone(1000, Ticks(1));
  // ML lets the note sound for its whole length, which is why no silence is expected after it.
  PlayTune("MLO2C", queue_);
  const nanoseconds tick(54945055);
  EXPECT_EQ(speaker_.Events(),
            (Events{SoundAt({}, 1000, tick), SoundAt(tick, 262, milliseconds(500))}));
  EXPECT_EQ(clock_.Elapsed(), tick + milliseconds(500));
}

TEST_F(PlayTuneTest, LegatoNotesFollowWithoutSilence) {
  PlayTune("MLO2CD", queue_);
  // The second note starts at the very moment the first ends, with no silence recorded between
  // them.
  EXPECT_EQ(speaker_.Events(), (Events{SoundAt({}, 262, milliseconds(500)),
                                       SoundAt(milliseconds(500), 294, milliseconds(500))}));
  EXPECT_EQ(clock_.Elapsed(), milliseconds(1000));
}

TEST(PlayTuneSilentTest, SilentSpeakerPlaysTheTuneInNoTime) {
  FakeClock clock;
  SilentSpeaker speaker;
  ToneQueue queue(speaker, clock);
  // Even the pause in the tune must cost no time when nothing can be heard.
  PlayTune(kFinishingTune, queue);
  EXPECT_TRUE(clock.Sleeps().empty());
}

}  // namespace
}  // namespace velmorin::console
