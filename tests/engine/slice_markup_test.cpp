#include "engine/slice_markup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "engine/unicode_slice_markup.h"
#include "random_page.h"
#include "text/encoding_labels.h"
#include "unicode_random_page.h"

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

struct UnicodeMarked {
  std::string steps;
  UnicodeSliceState end;
};

UnicodeMarked UnicodeMarkUp(const UnicodeSliceState& start, std::string_view bytes) {
  UnicodeSliceMarkup markup(start, std::string());
  markup.Feed(bytes);
  markup.Finish();
  return {markup.TakeSteps(), markup.State()};
}

// The same for the /Unicode pass, its decoder and its references: a guess that
// SameUnicodeSlice takes gives the steps and the end state of the exact state; in UTF-8, where
// slices begin inside characters, and in a single-byte encoding.
TEST(SliceMarkupTest, UnicodeStatesTheSameByTheirLooksGiveTheSameSteps) {
  std::mt19937 random(20270102);
  const text::PageEncoding encodings[] = {*text::EncodingForLabel("utf-8"),
                                          *text::EncodingForLabel("windows-1251")};
  int same = 0;
  int told_apart = 0;
  for (int round = 0; round < 2000; ++round) {
    const std::string page = testing::RandomUnicodePage(random);
    const text::PageEncoding encoding = encodings[round % 2];
    std::uniform_int_distribution<std::size_t> cut(0, page.size());
    const std::size_t at = cut(random);
    // Few bytes before, so that the guess often misses a reference or a character begun.
    const std::size_t behinds[] = {0, 1, 2, 3, 8, 23};
    const std::size_t behind =
        std::min(at, behinds[static_cast<std::size_t>(round) % std::size(behinds)]);
    const UnicodeSliceState first{encoding, {}, 0, {}};
    const UnicodeSliceState exact =
        UnicodeSliceMarkup::StateAfter(first, std::string_view(page).substr(0, at));
    // As the slices guess: from the exact state at some place before.
    const std::size_t earlier = cut(random) % (at - behind + 1);
    const UnicodeSliceState base =
        UnicodeSliceMarkup::StateAfter(first, std::string_view(page).substr(0, earlier));
    const UnicodeSliceState guess =
        UnicodeSliceMarkup::StateAfter(base, std::string_view(page).substr(at - behind, behind));
    if (!SameUnicodeSlice(guess, exact)) {
      ++told_apart;
      continue;
    }
    ++same;
    const UnicodeMarked from_exact = UnicodeMarkUp(exact, std::string_view(page).substr(at));
    const UnicodeMarked from_guess = UnicodeMarkUp(guess, std::string_view(page).substr(at));
    ASSERT_EQ(from_guess.steps, from_exact.steps) << "at " << at << " of " << page;
    ASSERT_TRUE(SameUnicodeSlice(from_guess.end, from_exact.end)) << "at " << at << " of " << page;
  }
  EXPECT_GT(same, 200);
  EXPECT_GT(told_apart, 200);
}

}  // namespace
}  // namespace velmorin::engine
