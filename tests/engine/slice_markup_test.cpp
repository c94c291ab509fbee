#include "engine/slice_markup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "random_page.h"

namespace velmorin::engine {
namespace {

struct Marked {
  std::string steps;
  MarkupState end;
};

Marked MarkUp(const MarkupState& start, std::string_view bytes) {
  SliceMarkup markup(start, std::string());
  markup.Feed(bytes);
  markup.Finish();
  return {markup.TakeSteps(), markup.State()};
}

// A slice is marked up from a state guessed from the few bytes before it; the guess is taken
// when SameMarkup finds it the same as the exact state. Then the slice's steps must be those
// of the exact state, and so must the state after it.
TEST(SliceMarkupTest, StatesTheSameByTheirLooksGiveTheSameSteps) {
  std::mt19937 random(20261224);
  int same = 0;
  int told_apart = 0;
  for (int round = 0; round < 2000; ++round) {
    const std::string page = testing::RandomPage(random) + testing::RandomPage(random);
    std::uniform_int_distribution<std::size_t> cut(0, page.size());
    const std::size_t at = cut(random);
    const std::size_t behind = std::min<std::size_t>(at, static_cast<std::size_t>(round % 24));
    const MarkupState exact = SliceMarkup::StateAfter({}, std::string_view(page).substr(0, at));
    MarkupState base;
    base.text_on = round % 3 != 0;
    base.in_tag = round % 5 == 0;
    const MarkupState guess =
        SliceMarkup::StateAfter(base, std::string_view(page).substr(at - behind, behind));
    if (!SameMarkup(guess, exact)) {
      ++told_apart;
      continue;
    }
    ++same;
    const Marked from_exact = MarkUp(exact, std::string_view(page).substr(at));
    const Marked from_guess = MarkUp(guess, std::string_view(page).substr(at));
    ASSERT_EQ(from_guess.steps, from_exact.steps) << "at " << at << " of " << page;
    ASSERT_TRUE(SameMarkup(from_guess.end, from_exact.end)) << "at " << at << " of " << page;
  }
  // Both ways taken often: the guesses are neither all right nor all wrong.
  EXPECT_GT(same, 200);
  EXPECT_GT(told_apart, 200);
}

}  // namespace
}  // namespace velmorin::engine
