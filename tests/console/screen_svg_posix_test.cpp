// The picture of a terminal screen: cells on their grid, the screen's colours, the cursor,
// and frames shown one after another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_svg.h"

namespace velmorin::testing {
namespace {

using std::chrono::milliseconds;

// Feeds the output to a fresh screen of 25 rows by 80 columns and renders it as a single frame, so
// only what the screen holds at the end is drawn.
std::string Picture(const std::string& output) {
  VtermScreen screen(25, 80);
  screen.Feed(output);
  return ScreenSvg::Render({{ScreenShot::Of(screen), milliseconds(1000)}}, 0);
}

// A run of text as drawn at `column`, `row` (from 1), stretched over `cells` columns.
std::string Text(int row, int column, int cells, const std::string& fill, const std::string& text,
                 const std::string& extra = "") {
  // A cell is 10 wide and 20 high inside a margin of 12, and y lies 15 below the cell's top. Row
  // 3, column 5 gives x = 12 + 40 = 52 and y = 12 + 40 + 15 = 67.
  return "<text x=\"" + std::to_string(12 + (column - 1) * 10) + "\" y=\"" +
         std::to_string(12 + (row - 1) * 20 + 15) + "\" textLength=\"" +
         std::to_string(cells * 10) + "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + fill + "\"" +
         extra + ">" + text + "</text>";
}

TEST(ScreenSvgTest, DrawsWhatTheScreenShows) {
  struct Row {
    const char* name;
    std::string output;  // what the program sent the terminal
    std::string present;
    std::string absent;
  };
  const std::string kCursorHidden = "\x1b[?25l";
  // A blank is not drawn, so the text after it is a new run at its own column: "ab c" from column
  // 5 puts c at column 8. The cursor's bar in row 2 is at 12 + 20 + 17 = 49.
  const Row rows[] = {
      {"text at its column in light grey", "\x1b[3;5Hab", Text(3, 5, 2, "#AAAAAA", "ab"), ""},
      {"a blank ends a run", "\x1b[3;5Hab c", Text(3, 8, 1, "#AAAAAA", "c"), ">ab c<"},
      {"a no-break space is blank too", "ab\u00a0c", Text(1, 4, 1, "#AAAAAA", "c"), "\u00a0"},
      {"mark-up characters escaped", "<&>", Text(1, 1, 3, "#AAAAAA", "&lt;&amp;&gt;"), ""},
      {"letters beyond ASCII", "\u00e5\u2591", Text(1, 1, 2, "#AAAAAA", "\u00e5\u2591"), ""},
      {"a colour the program sets", "\x1b[31mR", Text(1, 1, 1, "#E00000", "R"), ""},
      {"bold", "\x1b[1mB", Text(1, 1, 1, "#AAAAAA", "B", " font-weight=\"bold\""), ""},
      {"reverse video: the colours swap", kCursorHidden + "\x1b[2;3H\x1b[7mX",
       "<rect x=\"32\" y=\"32\" width=\"10\" height=\"20\" fill=\"#AAAAAA\"/>\n" +
           Text(2, 3, 1, "#000000", "X"),
       ""},
      {"the cursor under its cell", "\x1b[2;3H",
       "<rect x=\"32\" y=\"49\" width=\"10\" height=\"2\" fill=\"#AAAAAA\"/>", ""},
      {"a hidden cursor is not drawn", kCursorHidden + "\x1b[2;3H", "", "<rect x=\"32\" y=\"49\""},
      {"one screen is still", "x", "<g visibility=\"visible\">", "<animate"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string svg = Picture(row.output);
    // rfind from position 0 can match only at the start. The size is the grid and both margins: 80
    // * 10 + 24 = 824 by 25 * 20 + 24 = 524.
    EXPECT_EQ(
        svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"824\" height=\"524\"", 0), 0u);
    if (!row.present.empty()) {
      EXPECT_NE(svg.find(row.present), std::string::npos) << svg;
    }
    // An empty string is found in any text, so without this condition a row that excludes nothing
    // would fail.
    if (!row.absent.empty()) {
      EXPECT_EQ(svg.find(row.absent), std::string::npos) << svg;
    }
  }
}

TEST(ScreenSvgTest, FramesFollowEachOtherForTheirTimes) {
  std::vector<ScreenSvg::Frame> frames;
  for (const char* text : {"one", "two", "three"}) {
    VtermScreen screen(25, 80);
    screen.Feed(text);
    // The size is read before the frame is added, so it is 1 for the second frame: 1000, 2000 and
    // 1000 ms, 4000 in all.
    frames.push_back({ScreenShot::Of(screen), milliseconds(frames.size() == 1 ? 2000 : 1000)});
  }
  const std::string svg = ScreenSvg::Render(frames, 1);
  const std::string animate =
      "<animate attributeName=\"visibility\" calcMode=\"discrete\" dur=\"4000ms\" "
      "repeatCount=\"indefinite\" values=\"";
  // Key times are start times over the total: 1000 / 4000 = 0.25 and 3000 / 4000 = 0.75. The group
  // at index 1 is the one visible without animation.
  const std::string expected[] = {
      "<g visibility=\"hidden\">\n" + animate + "visible;hidden\" keyTimes=\"0;0.2500\"/>\n" +
          Text(1, 1, 3, "#AAAAAA", "one"),
      "<g visibility=\"visible\">\n" + animate +
          "hidden;visible;hidden\" keyTimes=\"0;0.2500;0.7500\"/>\n" +
          Text(1, 1, 3, "#AAAAAA", "two"),
      "<g visibility=\"hidden\">\n" + animate + "hidden;visible\" keyTimes=\"0;0.7500\"/>\n" +
          Text(1, 1, 5, "#AAAAAA", "three"),
  };
  // Each search begins after the previous match, so frames in the wrong order fail.
  std::size_t at = 0;
  for (const std::string& frame : expected) {
    const std::size_t found = svg.find(frame, at);
    ASSERT_NE(found, std::string::npos) << frame << "\nin order in\n" << svg;
    at = found + frame.size();
  }
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

}  // namespace
}  // namespace velmorin::testing
