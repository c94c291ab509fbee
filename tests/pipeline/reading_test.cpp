#include "pipeline/reading.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_harness.h"
#include "engine/unicode_random_page.h"
#include "text/encoding_labels.h"

namespace velmorin::pipeline {
namespace {

// The line steps of each slice of `page`, cut every `slice` bytes, each from its exact start.
std::vector<std::string> UnicodeSliceSteps(const std::string& page, std::size_t slice,
                                           const text::PageEncoding& encoding) {
  std::vector<std::string> steps;
  UnicodeReading::MarkupState state{encoding, {}, 0, {}};
  for (std::size_t at = 0; at < page.size(); at += slice) {
    const std::size_t n = std::min(slice, page.size() - at);
    UnicodeReading::Markup markup(state, std::string());
    markup.Feed(std::string_view(page).substr(at, n));
    if (at + n == page.size()) markup.Finish();
    steps.push_back(markup.TakeSteps());
    state = markup.State();
  }
  return steps;
}

// The /Unicode reading's fresh starts: where the state there is the one it promises
// (IsFreshLineState), the lines after it, built from FreshLineState, are the lines the pass
// that went through the slice before writes; and it is that state at nearly every fresh start
// found, so that the slices' lines are seldom built again.
TEST(ReadingTest, UnicodeFreshStartsGiveTheLinesOfThePassBefore) {
  std::mt19937 random(20270103);
  const text::PageEncoding encodings[] = {*text::EncodingForLabel("utf-8"),
                                          *text::EncodingForLabel("windows-1252")};
  int found = 0;
  int taken = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string page = "<html><title>t</title>" + testing::RandomUnicodePage(random);
    const std::size_t slice = 1 + static_cast<std::size_t>(round) * 7 % 301;
    const text::PageEncoding& encoding = encodings[round % 2];
    const engine::EngineSettings settings{30, true};
    testing::RecordingSink sink;
    UnicodeReading::LinePass pass(settings, sink);
    bool centre = false;
    for (const std::string& steps : UnicodeSliceSteps(page, slice, encoding)) {
      const std::optional<UnicodeReading::FreshStart> fresh =
          UnicodeReading::FindFreshLineStart(steps);
      if (!fresh || !pass.State().output_begun) {
        pass.Replay(steps);
        centre = UnicodeReading::CentreSetBy(steps).value_or(centre);
        continue;
      }
      const std::string_view before = std::string_view(steps).substr(0, fresh->offset);
      const std::string_view after = std::string_view(steps).substr(fresh->offset);
      pass.Replay(before);
      const bool centre_there = UnicodeReading::CentreSetBy(before).value_or(centre);
      ++found;
      if (UnicodeReading::IsFreshLineState(pass.State(), *fresh, centre_there)) {
        ++taken;
        testing::RecordingSink fresh_sink;
        UnicodeReading::LinePass fresh_pass(settings, fresh_sink,
                                            UnicodeReading::FreshLineState(*fresh, centre_there));
        fresh_pass.Replay(after);
        const std::size_t written = sink.Raw().size();
        pass.Replay(after);
        ASSERT_EQ(sink.Raw().substr(written), fresh_sink.Raw()) << "round " << round << "\n"
                                                                << page;
      } else {
        pass.Replay(after);
      }
      centre = UnicodeReading::CentreSetBy(steps).value_or(centre);
    }
  }
  EXPECT_GT(found, 1000);
  EXPECT_GT(taken, found * 9 / 10);
}

}  // namespace
}  // namespace velmorin::pipeline
