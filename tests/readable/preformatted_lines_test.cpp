/*
 * Checks that preformatted text keeps its own lines and spacing on the way through the layout,
 * with tabs expanded and control characters dropped. The text is fed in pieces between Start and
 * Finish, and a collector behind the layout gathers the lines written. The same rows run with
 * several piece sizes, as the result must not depend on the cuts.
 */
#include "engine/readable/preformatted_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "readable/element_stream.h"

namespace velmorin::readable {
namespace {

using Lines = std::vector<std::string>;

// A piece of 0 means the whole text in one call; the layout is 30 columns wide.
Lines Preformat(std::string_view text, int indent, std::size_t piece) {
  testing::LineCollector collector;
  LayoutLines lines(30, collector);
  PreformattedLines pre(lines);
  pre.Start(indent, false);
  if (piece == 0) piece = text.size() + 1;
  // Cut between characters only.
  while (!text.empty()) {
    // A piece grows past continuation bytes: at size 1, the three bytes of U+6F22 still go in
    // together.
    std::size_t n = std::min(piece, text.size());
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    pre.Text(text.substr(0, n));
    text.remove_prefix(n);
  }
  pre.Finish();
  return collector.Lines();
}

TEST(PreformattedLinesTest, LineForLine) {
  struct Row {
    std::string_view name;
    std::string text;
    int indent;
    Lines expected;
  };
  // Tab stops count columns from the block's edge, not bytes or the line's start. With indent 4,
  // "ab" fills columns 0 and 1 and the tab adds six spaces to reach 8. Three wide characters take
  // six columns, leaving two.
  const std::vector<Row> rows = {
      {"tabs to multiples of 8", "\tx\ty\tz", 0, {"        x       y       z"}},
      {"from the block's edge", "ab\tc", 4, {"    ab      c"}},
      {"after wide characters", "\u6F22\u5B57\u6F22\tx", 0, {"\u6F22\u5B57\u6F22  x"}},
      {"after a mark, which takes no column", "e\u0301\tx", 0, {"e\u0301       x"}},
      {"spacing kept, never wrapped",
       "  a   b" + std::string(40, '-'),
       0,
       {"  a   b" + std::string(40, '-')}},
      {"empty lines kept, not the last line feed", "a\n\n\nb\n", 0, {"a", "", "", "b"}},
      {"an empty line first", "\nb", 0, {"", "b"}},
      {"control characters dropped", "a\x01\x7F\rb", 0, {"ab"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::size_t piece :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
      SCOPED_TRACE(piece);
      // An empty line before any other is not written at the start of the text.
      Lines expected = row.expected;
      if (!expected.empty() && expected.front().empty()) expected.erase(expected.begin());
      EXPECT_EQ(Preformat(row.text, row.indent, piece), expected);
    }
  }
}

// A line longer than the layout holds goes out in pieces as it comes, whole in the end.
TEST(PreformattedLinesTest, ALongLineIsWrittenInPieces) {
  testing::LineCollector collector;
  LayoutLines lines(30, collector);
  PreformattedLines pre(lines);
  pre.Start(2, false);
  const std::string chunk(1000, 'x');
  for (int i = 0; i < 100; ++i) pre.Text(chunk);
  // Checked before Finish, so these writes were caused by the length alone; no line feed has come
  // yet.
  EXPECT_GT(collector.Writes(), 1u);
  // All but what the layout may hold is written already.
  EXPECT_GE(collector.Current().size(), 100000u + 2 - PreformattedLines::kMaxHeldLine);
  // The line ends only here, and it must carry its indent of 2 once, however many pieces it went
  // out in.
  pre.Text("\u6F22\nnext");
  pre.Finish();
  EXPECT_EQ(collector.Lines(), (Lines{"  " + std::string(100000, 'x') + "\u6F22", "  next"}));
}

}  // namespace
}  // namespace velmorin::readable
