/*
 * Checks that the mark-up state at a cut can be had from summaries of separate slices as well as
 * by reading the page in order. SequentialStates feeds one Converter up to each cut and notes its
 * state; StatesFromSummaries scans each slice by itself and applies the summary to the state
 * carried from the slice before. ExpectSameStates compares both lists, on chosen pages and on
 * random ones. A last test compares the two functions that mark a 64-byte block.
 */
#include "engine/slice_summary.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_loop.h"
#include "engine/markup_bytes.h"
#include "random_page.h"

namespace velmorin::engine {
namespace {

class DroppingStepSink : public LineStepSink {
 public:
  std::string Take(std::string steps) override { return steps; }
};

// The states the mark-up pass has at each of `cuts` (ascending offsets into `page`), when it
// goes through the page from the start.
std::vector<MarkupState> SequentialStates(std::string_view page,
                                          const std::vector<std::size_t>& cuts) {
  DroppingStepSink steps;
  Converter converter(steps, std::size_t{1} << 30);
  std::vector<MarkupState> states;
  std::size_t at = 0;
  for (const std::size_t cut : cuts) {
    // Needs the cuts in ascending order: a smaller one would make cut - at wrap round to a huge
    // length.
    converter.Feed(page.substr(at, cut - at));
    at = cut;
    states.push_back(converter.Markup());
  }
  return states;
}

// The states at `cuts` from the summaries of the slices between them, scanned each on its own.
std::vector<MarkupState> StatesFromSummaries(std::string_view page,
                                             const std::vector<std::size_t>& cuts) {
  std::vector<MarkupState> states;
  MarkupState state;
  std::size_t at = 0;
  for (const std::size_t cut : cuts) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(page.data());
    // ScanSlice sees the slice's bytes alone; what was open before it, such as a tag or an entity,
    // comes in only through the state passed to StateAfter.
    state = StateAfter(ScanSlice(bytes + at, bytes + cut), state);
    at = cut;
    states.push_back(state);
  }
  return states;
}

std::string Describe(const MarkupState& s) {
  // The length is printed beside the kept text because the engine keeps only a bounded part, so
  // two long texts can look alike and differ in length.
  return "in_tag " + std::to_string(s.in_tag) + " tag '" + std::string(s.tag_text.Kept()) + "'/" +
         std::to_string(s.tag_text.Length()) + " text_on " + std::to_string(s.text_on) +
         " in_entity " + std::to_string(s.in_entity) + " entity '" +
         std::string(s.entity_text.Kept()) + "'/" + std::to_string(s.entity_text.Length());
}

void ExpectSameStates(std::string_view page, const std::vector<std::size_t>& cuts) {
  const std::vector<MarkupState> expected = SequentialStates(page, cuts);
  const std::vector<MarkupState> got = StatesFromSummaries(page, cuts);
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    if (!SameMarkup(got[i], expected[i])) {
      ADD_FAILURE() << "page: " << page << "\nat " << cuts[i] << "\nexpected "
                    << Describe(expected[i]) << "\ngot      " << Describe(got[i]);
      // One report is enough: later states are carried on from this one, so their differences may
      // only repeat it.
      return;
    }
  }
}

// Every offset a slice boundary: the slices are one byte to a few bytes long.
std::vector<std::size_t> EveryCut(std::size_t size, std::size_t step) {
  std::vector<std::size_t> cuts;
  // The loop stops short of the end, which is added apart and so comes once: size 7 by 3 gives 3,
  // 6, 7 and size 6 gives 3, 6.
  for (std::size_t at = step; at < size; at += step) cuts.push_back(at);
  cuts.push_back(size);
  return cuts;
}

// Slices that begin and end at each kind of place.
TEST(SliceSummaryTest, SlicesBeginAnywhere) {
  const struct {
    const char* name;
    std::string page;
  } rows[] = {
      {"inside a tag", "<html>one <a href=x>two</a><P\nalign=x>three<BR>"},
      {"a tag longer than its words", "<html>x<blockquotexyz>y<BODY>z</blockquote>"},
      {"inside an entity", "<html>K&ouml;ln &Auml;x &aux&ouml; &amp;T;z"},
      {"an entity open across tags", "<html>a&ou<b>ml;b &x<br\n>y;c"},
      {"an entity never closed", "<html>a&neverclosed and on and on <p> still"},
      {"text off and on again", "pre <x> &a; <html>on &o</html>off &ou;<title>t</title>"},
      {"text off by a stray >", "<html>a</body>b>c&d>e<body x>f>g"},
      {"stray > with a kept opener", "x<title>>y</body>>z>&q;"},
      {"before and after the title", "<html><head><title>My Page</title></head><body>x"},
      {"a centred region", "<html><center>centred &eacute; words</center>after"},
      {"a tag text over line feeds", "<ht\nml>a<\n/b\nody\n>b<bo\ndy>c"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (std::size_t step = 1; step <= 7; ++step)
      ExpectSameStates(row.page, EveryCut(row.page.size(), step));
  }
}

TEST(SliceSummaryTest, AgreesWithTheSequentialPassOnRandomPages) {
  std::mt19937 random(20261224);
  for (int round = 0; round < 3000; ++round) {
    const std::string page = testing::RandomPage(random) + testing::RandomPage(random);
    // Even rounds cut slices of 1 to 12 bytes, short enough to split tags and entities; odd rounds
    // go up to 300. The minimum of 1 keeps the loop below moving. An empty page gets the single
    // cut 0, a slice of no bytes.
    std::uniform_int_distribution<std::size_t> length(1, round % 2 == 0 ? 12 : 300);
    std::vector<std::size_t> cuts;
    for (std::size_t at = length(random); at < page.size(); at += length(random))
      cuts.push_back(at);
    cuts.push_back(page.size());
    ExpectSameStates(page, cuts);
    // ExpectSameStates reports a difference without stopping the test, so the loop ends itself at
    // the first bad page.
    if (::testing::Test::HasFailure()) return;
  }
}

// The marking of a block the scan goes by, as the build has it, against the plain one.
TEST(SliceSummaryTest, MarkupBytesAreMarkedAsByTheirPlainDefinition) {
  std::mt19937 random(20261231);
  // 0x80 and 0xFF have the top bit set, where a signed comparison of bytes would give another
  // order.
  const unsigned char often[] = {'<', '>', '&', ';', 'a', ' ', '\n', 0x80, 0xFF, 0};
  std::uniform_int_distribution<int> any(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(often) - 1);
  for (int round = 0; round < 2000; ++round) {
    unsigned char block[64];
    for (unsigned char& b : block) {
      b = round % 2 == 0 ? often[pick(random)] : static_cast<unsigned char>(any(random));
    }
    ASSERT_EQ(MarkupBytes(block), MarkupBytesPortable(block));
  }
}

}  // namespace
}  // namespace velmorin::engine
