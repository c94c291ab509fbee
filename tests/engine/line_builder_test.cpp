/*
 * Drives LineBuilder directly, without a converter or steps, to pin down where lines are cut, how
 * they are centred and how blank lines are limited. Characters are appended to the pending text in
 * a LineState that the test owns and shares with the builder; Flush or ParagraphBreak turns them
 * into lines. Finished lines wait in the builder until HandOverLines, so each test calls that
 * before it looks at the sink.
 */
#include "engine/line_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_harness.h"

namespace velmorin::engine {
namespace {

using testing::RecordingSink;
using Lines = std::vector<std::string>;

// Puts `text` into the pending text as translated characters, then flushes.
Lines FlushParagraph(std::string_view text, float width = 30, bool centre_region = false,
                     bool centring = true) {
  RecordingSink sink;
  LineState state;
  state.centre_region = centre_region;
  LineBuilder lines(state, LineWidth(width), centring, sink);
  for (char c : text) lines.AppendTranslated(c);
  lines.Flush();
  lines.HandOverLines();
  // A flush must leave no text behind, or it would run into the next paragraph.
  EXPECT_TRUE(state.pending_text.Blank());
  return sink.Lines();
}

TEST(LineBuilderTest, WrapsAtTheLastSpaceOfTheWindow) {
  struct Row {
    const char* name;
    std::string text;
    Lines expected;
  };
  const std::string letters30 = "abcdefghijklmnopqrstuvwxyzABCD";
  // At width 30 a space at position 31 still ends a full line and is itself dropped. With no space
  // in the window the cut comes after 27 characters and a hyphen is added; spaces at positions 4
  // and 5 are too far back to be used. In the double space row the cut is at position 25, so the
  // space at 24 stays on the line. The long run fills the first line up to 30 characters, and the
  // spaces left over are dropped before "two".
  const Row rows[] = {
      {"three lines",
       "Every paragraph is written as soon as it ends, never earlier than that",
       {"Every paragraph is written as", "soon as it ends, never earlier", "than that"}},
      {"no space in window: hyphen although spaces come earlier",
       "abc  defghijklmnopqrstuvwxyz0123 end",
       {"abc  defghijklmnopqrstuvwxy-", "z0123 end"}},
      {"exactly 30 fits", letters30, {letters30}},
      {"29 fits", letters30.substr(0, 29), {letters30.substr(0, 29)}},
      {"31-letter word", letters30 + "E", {letters30.substr(0, 27) + "-", "BCDE"}},
      {"space at position 31", letters30 + " word", {letters30, "word"}},
      {"cut after a double space keeps a trailing space",
       "abcdefghijklmnopqrstuvw  xyzABCDEFGHIJKLMNOPQRS",
       {"abcdefghijklmnopqrstuvw ", "xyzABCDEFGHIJKLMNOPQRS"}},
      {"leading and trailing spaces are not written", "   word   ", {"word"}},
      {"a long run of spaces inside the text",
       "one" + std::string(1000, ' ') + "two",
       {"one" + std::string(27, ' '), "two"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FlushParagraph(row.text), row.expected);
  }
}

TEST(LineBuilderTest, CentresOnlyTheLastLineInsideACentreRegion) {
  struct Row {
    const char* name;
    std::string text;
    bool centring;
    Lines expected;
  };
  // The indent is half the free columns, rounded down: 29 characters leave 1 and get 0 spaces, 28
  // leave 2 and get 1, and the 9 of "than that" leave 21 and get 10.
  const Row rows[] = {
      {"10 characters get 10 spaces", "0123456789", true, {std::string(10, ' ') + "0123456789"}},
      {"29 characters get none", std::string(29, 'x'), true, {std::string(29, 'x')}},
      {"28 characters get one", std::string(28, 'x'), true, {" " + std::string(28, 'x')}},
      {"long paragraph: last line only",
       "Every paragraph is written as soon as it ends, never earlier than that",
       true,
       {"Every paragraph is written as", "soon as it ends, never earlier",
        std::string(10, ' ') + "than that"}},
      {"centring disabled", "0123456789", false, {"0123456789"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FlushParagraph(row.text, 30, true, row.centring), row.expected);
  }
}

TEST(LineBuilderTest, FlushOfSpacesOnlyWritesNothingAndKeepsTheCounter) {
  RecordingSink sink;
  LineState state;
  state.line_ends_counter = 1;
  LineBuilder lines(state, LineWidth(30), true, sink);
  lines.AppendDecoded('\x84');
  lines.Flush();
  lines.AppendTranslated(' ');
  lines.AppendTranslated(' ');
  // Set by hand after the first flush, so that any change made by the second one would show.
  state.line_ends_counter = 0;
  lines.Flush();
  lines.HandOverLines();
  EXPECT_EQ(sink.Raw(), "\x84\r\n");
  EXPECT_EQ(state.line_ends_counter, 0);
}

TEST(LineBuilderTest, ParagraphBreaksLimitBlankLines) {
  RecordingSink sink;
  LineState state;
  LineBuilder lines(state, LineWidth(30), true, sink);
  lines.AppendTranslated('a');
  lines.ParagraphBreak();  // output has not begun: nothing
  // Without this call the empty sink would prove nothing, as a written line could still be waiting
  // in the builder.
  lines.HandOverLines();
  EXPECT_EQ(sink.Raw(), "");
  state.output_begun = true;
  lines.ParagraphBreak();  // writes "a"
  lines.ParagraphBreak();  // one blank line
  lines.ParagraphBreak();  // no more
  lines.HandOverLines();
  EXPECT_EQ(sink.Lines(), (Lines{"a", ""}));
  // One line end closes "a" and one makes the blank line; at 2 a further paragraph break adds
  // nothing.
  EXPECT_EQ(state.line_ends_counter, 2);
}

TEST(LineBuilderTest, HugeCentringWidthPadsWithoutBuildingTheLine) {
  RecordingSink sink;
  LineState state;
  state.centre_region = true;
  LineBuilder lines(state, LineWidth(1000000.0f), true, sink);
  lines.AppendTranslated('x');
  lines.Flush();
  lines.HandOverLines();
  ASSERT_EQ(sink.Lines().size(), 1u);
  // Half of the 999999 free columns, rounded down, is 499999 spaces.
  EXPECT_EQ(sink.Lines()[0], std::string(499999, ' ') + "x");
}

// With a fraction in the width every byte must still reach the file exactly once: removing the
// hyphens of cut words and joining the lines with the spaces they were cut at gives the words.
TEST(LineBuilderTest, FractionalWidthsLoseAndRepeatNoByte) {
  const std::string text =
      "Fractional widths come from the command line, and the cut positions are rounded half to "
      "even: supercalifragilisticexpialidociousandthensomemorelettersthatgoonandon end";
  for (float width : {30.5f, 31.5f, 45.5f, 45.25f, 45.75f, 52.5f, 69.9f}) {
    SCOPED_TRACE(width);
    const Lines lines = FlushParagraph(text, width);
    std::string words;
    for (const std::string& line : lines) {
      std::string piece = line;
      // A hyphen at the end marks a cut word, so the next line is joined on directly; any other
      // line gets back the space it was cut at. This works because the sample text has no hyphens
      // of its own, and new text must keep to that.
      if (!piece.empty() && piece.back() == '-') {
        piece.pop_back();
        words += piece;
      } else {
        words += piece + " ";
      }
      // Rounding may carry a line past a fractional width, but by less than one character: at 45.5
      // a line may hold 46 bytes, not 47.
      EXPECT_LT(static_cast<double>(line.size()), width + 1.0);
    }
    // Removes the space added after the last line, which ends in "end" and not in a hyphen.
    words.pop_back();
    std::string expected = text;
    expected.erase(std::remove(expected.begin(), expected.end(), '-'), expected.end());
    std::string got = words;
    got.erase(std::remove(got.begin(), got.end(), '-'), got.end());
    EXPECT_EQ(got, expected);
  }
}

TEST(LineBuilderTest, FractionalWidthWorkedExample) {
  // W = 45.5 tests positions 46, 46, 44, 44, ...: a space at position 46 gives a line of 45
  // bytes and keeps byte 47 on; byte 45 is not lost.
  EXPECT_EQ(FlushParagraph(std::string(45, 'a') + " tail", 45.5f),
            (Lines{std::string(45, 'a'), "tail"}));
  // No space in the window: round(42.5) = 42 bytes and "-", the rest from byte 43.
  EXPECT_EQ(FlushParagraph(std::string(50, 'z'), 45.5f),
            (Lines{std::string(42, 'z') + "-", std::string(8, 'z')}));
}

}  // namespace
}  // namespace velmorin::engine
