#include "engine/line_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/line_steps.h"
#include "engine_harness.h"
#include "step_names.h"

namespace velmorin::engine {
namespace {

using Lines = std::vector<std::string>;

using testing::kBR;
using testing::kClose;
using testing::kEnd;
using testing::kLF;
using testing::kOpen;
using testing::kPara;
using testing::kTitle;
using testing::Step;
std::string Decoded(char letter) {
  return Step(LineStep::kDecoded) + letter;
}

// Carries out `steps`, cut into pieces after each of the given step counts.
Lines Replayed(const std::vector<std::string>& pieces, float width = 30, bool centring = true) {
  testing::RecordingSink sink;
  LinePass pass({width, centring}, sink);
  for (const std::string& piece : pieces) pass.Replay(piece);
  return sink.Lines();
}

// What each step does to the lines.
TEST(LinePassTest, CarriesOutEachStep) {
  struct Row {
    const char* name;
    std::string steps;
    Lines expected;
  };
  const std::string words = "Every paragraph is written as soon as it ends";
  const Row rows[] = {
      {"breaks before output has begun do nothing", "a" + kBR + "b" + kPara + "c" + kEnd, {"abc"}},
      {"the title begins the output",
       "T" + kTitle + "a" + kBR + "b" + kPara + "c" + kEnd,
       {"T", "", "a", "b", "", "c"}},
      {"line feeds trim and leave one space",
       "T" + kTitle + "a   " + kLF + kLF + "b" + kEnd,
       {"T", "", "a b"}},
      {"a decoded letter sets no counter",
       "T" + kTitle + kBR + Decoded('\x94') + kBR + kBR,
       {"T", "", "\x94", ""}},
      {"a centre region centres the last line",
       kOpen + "centred" + kClose + "left" + kEnd,
       {std::string(11, ' ') + "centred", "left"}},
      {"the end is never centred", kOpen + "x" + kEnd, {"x"}},
      {"a long paragraph wraps",
       words + kEnd,
       {"Every paragraph is written as", "soon as it ends"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Replayed({row.steps}), row.expected);
  }
}

// A piece of steps may end after any step: the lines are the same.
TEST(LinePassTest, PiecesMayEndAfterAnyStep) {
  const std::vector<std::string> steps = {
      "My ", "title", kTitle, "one two", kLF,    "three", Decoded('\x84'), kPara, kOpen,
      "mid", kClose,  kBR,    kBR,       "tail", kEnd};
  std::string whole;
  for (const std::string& step : steps) whole += step;
  EXPECT_EQ(Replayed(steps), Replayed({whole}));
  EXPECT_EQ(Replayed({whole}), (Lines{"My title", "", "one two three\x84", "",
                                      std::string(13, ' ') + "mid", "", "tail"}));
}

// A page of entities is runs of decoded letters, carried out a piece at a time: the lines are
// those of each letter carried out alone, across pieces, spaces and line feeds, at widths that
// wrap at a space or cut the run with a hyphen.
TEST(LinePassTest, RunsOfDecodedLettersAreCarriedOutAsEachLetterAlone) {
  std::vector<std::string> steps = {"T", kTitle, "one  "};
  for (int i = 0; i < 700; ++i) steps.push_back(Decoded(static_cast<char>('a' + i % 26)));
  steps.insert(steps.end(), {"  ", kLF, "two"});
  for (int i = 0; i < 300; ++i) steps.push_back(Decoded('\x94'));
  steps.insert(steps.end(), {kPara, Decoded('z'), kEnd});
  std::string whole;
  for (const std::string& step : steps) whole += step;
  for (const float width : {30.0F, 7.0F, 2000.0F}) {
    SCOPED_TRACE(width);
    const Lines lines = Replayed({whole}, width);
    EXPECT_EQ(lines, Replayed(steps, width));
    EXPECT_GT(lines.size(), 4u);
  }
}

// As a StepSink the pass carries out what it is handed at once and gives the buffer back.
TEST(LinePassTest, AsASinkCarriesOutEachPieceAtOnce) {
  testing::RecordingSink sink;
  LinePass pass({30, false}, sink);
  StepSink& steps = pass;
  const std::string room = steps.Take("T" + kTitle + "x" + kBR);
  EXPECT_EQ(sink.Lines(), (Lines{"T", "", "x"}));
  EXPECT_EQ(room.size(), 4u);
  EXPECT_TRUE(pass.State().pending_text.Blank());
  EXPECT_EQ(pass.State().line_ends_counter, 1);
}

}  // namespace
}  // namespace velmorin::engine
