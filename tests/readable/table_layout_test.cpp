/*
 * Checks the text lines that BlockLayout writes for tables, from aligned columns down to the
 * plainer reading used when columns are impossible. Most cases are short markup streams that
 * LayOut plays into a layout with a LineCollector behind it, and ExpectTables compares the lines
 * for whole and for cut text. The tests of size and memory drive the layout by hand instead where
 * they need to read HeldBytes between cells or rows. There the order of Open, Text and Close
 * matters, and End must come last, before the lines are compared.
 */
#include "engine/readable/table_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readable/block_layout.h"
#include "readable/element_stream.h"

namespace velmorin::readable {
namespace {

using Lines = std::vector<std::string>;

struct TableCase {
  std::string_view name;
  std::string_view stream;
  int width;
  Lines expected;
  bool centring = false;
};

// Each call builds a fresh collector and layout, so nothing carries over from one case to the
// next. The layout keeps writing into the collector, which therefore has to be declared first and
// outlive it.
Lines LayOut(std::string_view stream, int width, bool centring, std::size_t piece = 0) {
  testing::LineCollector collector;
  BlockLayout layout({width, centring}, collector);
  testing::PlayStream(stream, layout, piece);
  return collector.Lines();
}

void ExpectTables(const std::vector<TableCase>& cases) {
  for (const TableCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LayOut(row.stream, row.width, row.centring), row.expected);
    // The same stream with each text cut at every character.
    EXPECT_EQ(LayOut(row.stream, row.width, row.centring, 1), row.expected);
  }
}

// In the second case a gap of 2 leaves 18 of the 20. The longest words need 5 and 5, and the 8
// left are shared by what each column could still grow, 17 to 22: 3 and 4, with the 1 over to the
// first, so both columns are 9 wide. In the close-set case 8 + 2 + 8 = 18 is over 17, but one
// space makes it exactly 17. In the blockquote the second table needs 28, more than the 26 beside
// the indent of 4 but within the full 30.
TEST(TableLayoutTest, ColumnsFromTheirContent) {
  ExpectTables({
      {"every column at its widest when they fit",
       "<p>a</p><table><tr><td>one</td><td>two words</td></tr><tr><td>three</td><td>x</td></tr>"
       "</table><p>b</p>",
       30,
       {"a", "", "one    two words", "three  x", "", "b"}},
      {"wrapped inside their columns when they do not",
       "<table><tr><td>alpha beta gamma delta</td><td>one two three four five six</td></tr>"
       "</table>",
       20,
       {"alpha      one two", "beta       three", "gamma      four five", "delta      six"}},
      {"each column at least its longest word",
       "<table><tr><td>a b c d e f g h</td><td>unbreakable</td></tr></table>",
       20,
       {"a b c d  unbreakable", "e f g h"}},
      {"a line break and inline elements inside a cell",
       "<table><tr><td>a<br>b <b>c</b></td><td><a href=x>link</a></td></tr></table>",
       30,
       {"a    link", "b c"}},
      {"empty cells, and a column nothing shows in, take no room",
       "<table><tr><td>a</td><td></td><td>b</td></tr><tr><td></td><td> </td><td>c</td></tr>"
       "</table>",
       30,
       {"a  b", "   c"}},
      {"one space apart where two leave it too wide",
       "<table><tr><td>abcdefgh</td><td>ijklmnop</td></tr><tr><td>x</td><td>y</td></tr></table>",
       17,
       {"abcdefgh ijklmnop", "x        y"}},
      {"at the margin where its indent leaves it too wide",
       "<blockquote><table><tr><td>abcdefgh</td><td>ijk</td></tr></table>"
       "<table><tr><td>abcdefghijklmnop</td><td>qrstuvwxyz</td></tr></table></blockquote>",
       30,
       {"    abcdefgh  ijk", "", "abcdefghijklmnop  qrstuvwxyz"}},
      {"a table with nothing to show writes nothing",
       "<p>x</p><table><tr><td></td></tr></table><table></table><p>y</p>",
       30,
       {"x", "", "y"}},
  });
}

// The spanning cell is 20 wide while its columns and their gap make 1 + 2 + 1 = 4, so the 16 it
// lacks is split 8 and 8 and "b" starts at 9 + 2 = 11. Centring rounds down: "Cap" over a table 8
// wide gets (8 - 3) / 2 = 2 spaces. In the last case stray text takes a column between its
// neighbours, and text between rows takes a row of its own, whose 7 letters widen the first
// column.
TEST(TableLayoutTest, SpansHeadersAndParts) {
  ExpectTables({
      {"a cell across columns widens them by what it lacks",
       "<table><tr><td colspan=2>a long spanning cell</td></tr><tr><td>a</td><td>b</td></tr>"
       "</table>",
       40,
       {"a long spanning cell", "a          b"}},
      {"a cell across rows, and the cells beside it",
       "<table><tr><td rowspan=3>tall</td><td>1</td></tr><tr><td>2</td></tr>"
       "<tr><td>3</td></tr><tr><td>x</td><td>4</td></tr></table>",
       30,
       {"tall  1", "      2", "      3", "x     4"}},
      {"a cell across rows lengthens the last of them",
       "<table><tr><td rowspan=2>a<br>b<br>c<br>d</td><td>1</td></tr><tr><td>2</td></tr></table>",
       30,
       {"a  1", "b  2", "c", "d"}},
      {"rowspan=0 reaches the end of its part",
       "<table><tbody><tr><td rowspan=0>all</td><td>1</td></tr><tr><td>2</td></tr></tbody>"
       "<tbody><tr><td>3</td></tr></tbody></table>",
       30,
       {"all  1", "     2", "3"}},
      {"th centred in its column, align right",
       "<table><tr><th>h</th><th>head</th></tr><tr><td>wide cell</td>"
       "<td align=right>r</td></tr></table>",
       30,
       {"    h      head", "wide cell     r"}},
      {"the caption above, centred over the table",
       "<table><tr><td>one</td><td>two</td></tr><caption>Cap</caption></table>",
       30,
       {"  Cap", "one  two"}},
      {"the head's rows first and the foot's last",
       "<table><tfoot><tr><td>foot</td></tr></tfoot><tbody><tr><td>body</td></tr></tbody>"
       "<thead><tr><td>head</td></tr></thead></table>",
       30,
       {"head", "body", "foot"}},
      {"content outside the cells keeps its place",
       "<table><tr><td>a</td>stray<td>b</td></tr>between<tr><td>c</td></tr></table>",
       30,
       {"a        stray  b", "between", "c"}},
  });
}

// With borders a column is its content plus a space on either side, so neighbouring contents stand
// 3 apart. That is why "wide" needs no widening over two columns of 1: they already give 1 + 3 + 1
// = 5. A bare border attribute counts as a border, while border=0 does not. Where a span covers a
// crossing, the corner piece has no arm pointing into the span.
TEST(TableLayoutTest, Borders) {
  ExpectTables({
      {"lines around every cell",
       "<table border=1><tr><th>A</th><th>Bee</th></tr><tr><td>1</td><td>2</td></tr></table>",
       30,
       {"\u250C\u2500\u2500\u2500\u252C\u2500\u2500\u2500\u2500\u2500\u2510",
        "\u2502 A \u2502 Bee \u2502",
        "\u251C\u2500\u2500\u2500\u253C\u2500\u2500\u2500\u2500\u2500\u2524",
        "\u2502 1 \u2502 2   \u2502",
        "\u2514\u2500\u2500\u2500\u2534\u2500\u2500\u2500\u2500\u2500\u2518"}},
      {"spans leave the lines inside them out",
       "<table border><tr><td rowspan=2>r</td><td>1</td></tr><tr><td>2</td></tr>"
       "<tr><td colspan=2>wide</td></tr></table>",
       30,
       {"\u250C\u2500\u2500\u2500\u252C\u2500\u2500\u2500\u2510", "\u2502 r \u2502 1 \u2502",
        "\u2502   \u251C\u2500\u2500\u2500\u2524", "\u2502   \u2502 2 \u2502",
        "\u251C\u2500\u2500\u2500\u2534\u2500\u2500\u2500\u2524", "\u2502 wide  \u2502",
        "\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2518"}},
      {"no cell, no box", "<p>a</p><table border=1><tr></tr></table><p>b</p>", 30, {"a", "", "b"}},
      {"border=0 is no border",
       "<table border=0><tr><td>a</td><td>b</td></tr></table>",
       30,
       {"a  b"}},
  });
}

// A heading, a list, a second paragraph or an inner table in one cell is enough to give up columns
// for the whole table; its cells then follow one another as blocks. A single paragraph does not
// count, even inside a div. In the last case the choice is made separately for the inner table,
// which keeps its columns.
TEST(TableLayoutTest, TablesThatLayOutThePageAreReadAsBlocks) {
  ExpectTables({
      {"a cell with a heading",
       "<table><tr><td>nav</td><td><h2>Title</h2>text</td></tr></table>",
       30,
       {"nav", "", "Title", "\u2500\u2500\u2500\u2500\u2500", "", "text"}},
      {"a cell with a list",
       "<table><tr><td>a</td><td><ul><li>x</li></ul></td></tr></table>",
       30,
       {"a", "", "  \u2219 x"}},
      {"a cell with paragraphs side by side, but not one inside another",
       "<table><tr><td><div><p>one</p></div></td><td>b</td></tr></table>"
       "<table><tr><td><p>one</p><p>two</p></td><td>b</td></tr></table>",
       30,
       {"one  b", "", "one", "", "two", "", "b"}},
      {"a table in a cell: the outer read as blocks, the inner in columns",
       "<table><tr><td>a</td><td><table><tr><td>k</td><td>v</td></tr></table></td></tr>"
       "</table>",
       30,
       {"a", "", "k  v"}},
  });
}

// These are tables that stay too wide even with one space between columns: six columns of 1 need 6
// + 5 = 11 of 10, and 8 + 1 + 8 = 17 is over 16. Cells are then joined with a bar and wrapped like
// words, so a bar may end a line or begin the next. After "a | b | c", 9 wide, another " |" would
// make 11, so it moves down. No bar is expected after the cell holding a pre.
TEST(TableLayoutTest, TablesNoLineHoldsAreReadARowALine) {
  ExpectTables({
      {"more columns than the width holds",
       "<table><tr><td>a</td><td>b</td><td>c</td><td>d</td><td>e</td><td>f</td></tr>"
       "<tr><td>g</td></tr></table>",
       10,
       {"a | b | c", "| d | e |", "f", "g"}},
      {"narrowest words wider than the line",
       "<table><tr><td>abcdefgh</td><td>ijklmnop</td></tr><tr><td>x</td><td>y</td></tr></table>",
       16,
       {"abcdefgh |", "ijklmnop", "x | y"}},
      {"a line kept as written wider than its column",
       "<table><tr><td><pre>a long line kept</pre></td><td>x y z</td></tr></table>",
       17,
       {"a long line kept", "x y z"}},
  });
}

// The table moves as one piece, by half the room it leaves: (20 - 6) / 2 = 7 for two cells, (20 -
// 2) / 2 = 9 for one.
TEST(TableLayoutTest, CentredAsAWholeWithCentring) {
  ExpectTables({
      {"align=center",
       "<table align=center><tr><td>ab</td><td>cd</td></tr></table>",
       20,
       {"       ab  cd"},
       true},
      {"in center",
       "<center><table><tr><td>ab</td></tr></table></center>",
       20,
       {"         ab"},
       true},
      {"without /C at the margin",
       "<table align=center><tr><td>ab</td></tr></table>",
       20,
       {"ab"},
       false},
  });
}

// 100,000 columns: more than any line holds, so read a row a line from the row that shows
// it on, wrapped at the width; every cell's text there in order, while what is held stays
// within a few KB.
TEST(TableLayoutTest, HundredThousandColumnsInBoundedMemory) {
  testing::LineCollector collector;
  BlockLayout layout({70, false}, collector);
  // The elements are opened directly so that HeldBytes can be read after each cell; playing one
  // whole stream would give no chance to look in between.
  layout.Open({Element::kTable, "table", {}, false});
  layout.Open({Element::kTableBody, "tbody", {}, false});
  layout.Open({Element::kTableRow, "tr", {}, false});
  std::size_t most_held = 0;
  constexpr int kColumns = 100000;
  for (int i = 0; i < kColumns; ++i) {
    layout.Open({Element::kTableDataCell, "td", {}, false});
    layout.Text(std::to_string(i));
    layout.Close(Element::kTableDataCell);
    most_held = std::max(most_held, layout.HeldBytes());
  }
  layout.Close(Element::kTableRow);
  layout.Close(Element::kTableBody);
  layout.Close(Element::kTable);
  layout.End();
  EXPECT_LE(most_held, std::size_t{64} * 1024);
  // After End nothing may remain held, whichever way the table was read.
  EXPECT_EQ(layout.HeldBytes(), 0u);
  std::string words;
  for (const std::string& line : collector.Lines()) {
    EXPECT_LE(line.size(), 70u);
    // The space keeps the last word of one line apart from the first of the next; it is erased
    // again before the comparison.
    words += line + " ";
  }
  std::string expected;
  for (int i = 0; i < kColumns; ++i) expected += std::to_string(i) + " | ";
  // Lines end where a separator's space was: compared without the spaces.
  std::erase(expected, ' ');
  std::erase(words, ' ');
  // The expected text has a bar after each number, the last included, but the layout writes bars
  // only between cells, so one is added here.
  EXPECT_EQ(words + "|", expected);
}

// A table held within its bound whose cells' lines would take many times more (a pre of line
// feeds) is read a row a line rather than kept line by line.
TEST(TableLayoutTest, CellsOfMoreLinesThanAreKeptAreReadARowALine) {
  // Each "x" and its line feed is just 2 bytes of content, 400,000 in all, yet asks for a line of
  // its own.
  std::string stream = "<table><tr><td><pre>";
  constexpr std::size_t kLines = 200000;
  for (std::size_t i = 0; i < kLines; ++i) stream += "x\n";
  stream += "</pre></td><td>y</td></tr></table>";
  const Lines lines = LayOut(stream, 30, false);
  // One line for each "x" and one for "y"; the last line feed adds no blank line. A wrong count
  // stops the test here, before the lines are indexed.
  ASSERT_EQ(lines.size(), kLines + 1);
  EXPECT_EQ(lines.front(), "x");
  EXPECT_EQ(lines[kLines - 1], "x");
  EXPECT_EQ(lines.back(), "y");
}

// A table whose content passes the bound is read on as it streams, a row a line: what it held
// first, then the rest, nothing lost, and never more held than the bound.
TEST(TableLayoutTest, ATablePastItsBoundIsReadOnAsItStreams) {
  testing::LineCollector collector;
  BlockLayout layout({70, false}, collector);
  layout.Open({Element::kTable, "table", {}, false});
  layout.Open({Element::kTableBody, "tbody", {}, false});
  std::string filler;
  for (int i = 0; i < 40; ++i) filler += "word ";
  // The filler is 40 * 5 = 200 bytes, so this many rows bring about three times the bound in
  // filler alone, and the table must pass it while rows are still coming.
  const std::size_t rows = 3 * TableContent::kMaxBytes / filler.size();
  std::size_t most_held = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    layout.Open({Element::kTableRow, "tr", {}, false});
    layout.Open({Element::kTableDataCell, "td", {}, false});
    layout.Text(std::to_string(i));
    layout.Close(Element::kTableDataCell);
    layout.Open({Element::kTableDataCell, "td", {}, false});
    layout.Text(filler);
    layout.Close(Element::kTableDataCell);
    layout.Close(Element::kTableRow);
    // Read after each finished row, so the peak covers both the time before the bound is reached
    // and the streaming after it.
    most_held = std::max(most_held, layout.HeldBytes());
  }
  layout.Close(Element::kTableBody);
  layout.Close(Element::kTable);
  layout.End();
  // Held up to the bound, not less, and never more.
  EXPECT_GT(most_held, TableContent::kMaxBytes / 2);
  EXPECT_LE(most_held, TableContent::kMaxBytes);
  // Each row a line of its number, the separator and the filler cut to the width.
  const auto& lines = collector.Lines();
  // The count moves on only when a line starts with the very number awaited. The other lines of a
  // row start with "word" and are passed over, while a lost or misplaced row stops the count,
  // which then ends below rows.
  std::size_t row = 0;
  for (std::size_t i = 0; i < lines.size() && row < rows; ++i) {
    if (lines[i].starts_with(std::to_string(row) + " | ")) ++row;
  }
  EXPECT_EQ(row, rows);
}

}  // namespace
}  // namespace velmorin::readable
