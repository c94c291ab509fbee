/*
 * Checks that the state of the line pass at a fresh start inside a slice can be known without the
 * lines before it. SliceSteps marks up a page slice by slice, each from the state the one before
 * left; the first test replays those steps through one LinePass, pausing at each start
 * FindFreshLineStart reports to compare the pass's state with the promised one. The second fixes,
 * on small step strings, where starts are found and which counter they carry.
 */
#include "engine/slice_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/line_pass.h"
#include "engine/line_steps.h"
#include "engine/slice_markup.h"
#include "engine_harness.h"
#include "random_page.h"

namespace velmorin::engine {
namespace {

// The line steps of each slice of `page`, cut every `slice` bytes, each from its exact start.
std::vector<std::string> SliceSteps(const std::string& page, std::size_t slice) {
  std::vector<std::string> steps;
  MarkupState state;
  for (std::size_t at = 0; at < page.size(); at += slice) {
    const std::size_t n = std::min(slice, page.size() - at);
    SliceMarkup markup(state, std::string());
    markup.Feed(std::string_view(page).substr(at, n));
    // The line pass gets no other sign of the end than these steps, so the last slice, and no
    // earlier one, is finished.
    if (at + n == page.size()) markup.Finish();
    steps.push_back(markup.TakeSteps());
    state = markup.State();
  }
  return steps;
}

// Where output has begun, the state just after a fresh start is the one FreshLineState
// gives, with the centre region the steps before tell; and the lines of the slices' steps,
// carried out one slice after another, are the lines of the whole.
TEST(SliceLinesTest, FreshStartsHaveTheStateTheyPromise) {
  std::mt19937 random(20261230);
  int fresh_starts = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string page =
        "<html><title>t</title>" + testing::RandomPage(random) + testing::RandomPage(random);
    const std::size_t slice = 1 + static_cast<std::size_t>(round) % 97;
    testing::RecordingSink sink;
    LinePass pass({30, true}, sink);
    bool centre = false;
    for (const std::string& steps : SliceSteps(page, slice)) {
      const std::optional<FreshLineStart> fresh = FindFreshLineStart(steps);
      const bool begun = pass.State().output_begun;
      // Read before any of the slice is replayed: in the plain model a break does nothing until
      // output has begun, so the promise is checked only where output was under way beforehand.
      if (fresh) {
        pass.Replay(std::string_view(steps).substr(0, fresh->offset));
        // Steps without a centre step leave the region as the slices before set it, hence the
        // fallback.
        const bool centre_there =
            CentreSetBy(std::string_view(steps).substr(0, fresh->offset)).value_or(centre);
        ASSERT_EQ(pass.State().centre_region, centre_there) << page;
        if (begun) {
          ++fresh_starts;
          ASSERT_TRUE(IsFreshLineState(pass.State(), *fresh, centre_there))
              << "round " << round << "\n"
              << page;
        }
        pass.Replay(std::string_view(steps).substr(fresh->offset));
      } else {
        pass.Replay(steps);
      }
      centre = CentreSetBy(steps).value_or(centre);
      ASSERT_EQ(pass.State().centre_region, centre);
    }
    ASSERT_EQ(sink.Raw(), testing::ConvertWithEngine(page, 30, true)) << page;
  }
  // Keeps the test from passing when its inner check was hardly ever reached.
  EXPECT_GT(fresh_starts, 1000);
}

TEST(SliceLinesTest, WhereFreshStartsAre) {
  const auto step = [](LineStep s) { return std::string(1, static_cast<char>(s)); };
  const struct {
    const char* name;
    std::string steps;
    // Counted in bytes, to just past the step that makes the start; a decoded letter takes two, so
    // with its break the offset is 3.
    std::optional<std::size_t> offset;
    // Text and a break leave 1, a paragraph step leaves 2; rows with no start hold 0, which is not
    // compared.
    int counter;
  } rows[] = {
      {"a paragraph step", "ab" + step(LineStep::kParagraph) + "c", 3, 2},
      {"the end of the title", step(LineStep::kEndTitle), 1, 2},
      {"a break after text", "  a " + step(LineStep::kLineBreak), 5, 1},
      {"a break after a decoded letter",
       step(LineStep::kDecoded) + "\x94" + step(LineStep::kLineBreak), 3, 1},
      {"a break after spaces only", "   " + step(LineStep::kLineBreak) + "x", std::nullopt, 0},
      {"a second break", "a" + step(LineStep::kOpenCentre) + step(LineStep::kLineBreak), 2, 1},
      {"a centre step after text", "a" + step(LineStep::kCloseCentre), 2, 1},
      {"a paragraph step after a break", step(LineStep::kLineBreak) + step(LineStep::kParagraph), 2,
       2},
      {"no step that ends a paragraph", "abc" + step(LineStep::kLineFeed) + "d", std::nullopt, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<FreshLineStart> fresh = FindFreshLineStart(row.steps);
    ASSERT_EQ(fresh.has_value(), row.offset.has_value());
    if (!fresh) continue;
    EXPECT_EQ(fresh->offset, *row.offset);
    EXPECT_EQ(fresh->line_ends_counter, row.counter);
  }
}

}  // namespace
}  // namespace velmorin::engine
