/*
 * Plays short markup streams through BlockLayout and compares the lines it writes with the lines
 * expected. Most tests are tables of cases handed to one helper, which lays out each stream whole
 * and again with its text cut small, because the result must not depend on where a text is cut.
 * Every run builds its own collector and layout, so no state passes between cases. Tests of bounds
 * use long or deeply nested input, and some call the layout directly to look at the output before
 * the stream has ended. A seeded random test closes the file with rules that must hold for
 * whatever stream it makes.
 */
#include "engine/readable/block_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "readable/element_stream.h"
#include "text/character_properties.h"
#include "text/utf8.h"

namespace velmorin::readable {
namespace {

using Lines = std::vector<std::string>;

// One stream and the lines it must give at a width counted in columns, not bytes. The name and
// stream are views and own nothing, so a stream built at run time has to outlive the case; the
// expected lines are owned strings and hold no line ends.
struct LayoutCase {
  std::string_view name;
  std::string_view stream;
  int width;
  bool centring;
  Lines expected;
};

// Lays out one stream from start to end with a fresh collector and layout. A piece of 0 leaves the
// texts whole, another value cuts them into pieces of that many characters. Passing 0 for
// table_bytes makes a table exceed its bound at once, which selects the row-a-line form instead of
// columns. The collector is read after the layout has written to it, so it must be the same object
// throughout.
Lines LayOut(std::string_view stream, int width, bool centring, std::size_t piece = 0,
             std::size_t table_bytes = TableContent::kMaxBytes) {
  testing::LineCollector collector;
  BlockLayout layout({width, centring, table_bytes}, collector);
  testing::PlayStream(stream, layout, piece);
  return collector.Lines();
}

// Counts copies, not bytes: five copies of U+2550 make 15 bytes but five columns, which
// std::string(n, c) cannot build from a single char. A count of 0 or less gives an empty string.
std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Takes all cases in one call, so that streams built as temporaries in the argument list live
// until the last comparison is done. A failure names its row through the trace, and the run goes
// on with the other rows.
void ExpectLayouts(const std::vector<LayoutCase>& cases) {
  for (const LayoutCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LayOut(row.stream, row.width, row.centring), row.expected);
    // The same stream with each text cut at every character, and in pieces of three.
    EXPECT_EQ(LayOut(row.stream, row.width, row.centring, 1), row.expected);
    EXPECT_EQ(LayOut(row.stream, row.width, row.centring, 3), row.expected);
  }
}

// An empty line stands between blocks, never before the first text, and adjoining margins merge
// into one. Quotations and descriptions are indented by 4 columns, and the width includes that
// indent: at 24, "one two three four" takes 4 + 18 = 22 columns and " five" would make 27, so it
// wraps. Two line breaks and three give the same single empty line.
TEST(BlockLayoutTest, BlocksAndMargins) {
  ExpectLayouts({
      {"paragraphs apart by an empty line",
       "<p>One two</p><p>Three</p>",
       30,
       false,
       {"One two", "", "Three"}},
      {"white space collapsed", "<p>  a \n\t b  </p>", 30, false, {"a b"}},
      {"divs end lines", "<div>a</div><div>b</div>c", 30, false, {"a", "b", "c"}},
      {"margins never doubled",
       "<p>a</p><p></p><div><p>b</p></div><h3>c</h3><p>d</p>",
       30,
       false,
       {"a", "", "b", "", "c", "", "d"}},
      {"empty blocks add no lines",
       "<p></p><div> </div><ul></ul><p>x</p><p>  </p><table></table>",
       30,
       false,
       {"x"}},
      {"inline elements run on", "a <b>b</b> <a href=x>c</a>", 30, false, {"a b c"}},
      {"a line break, two make an empty line, more add none",
       "<p>a<br>b<br><br>c<br><br><br>d</p>",
       30,
       false,
       {"a", "b", "", "c", "", "d"}},
      {"a break at the start writes no empty line", "<br><br><p>a</p>", 30, false, {"a"}},
      {"blockquote indented",
       "<p>a</p><blockquote>quoted</blockquote><p>b</p>",
       30,
       false,
       {"a", "", "    quoted", "", "b"}},
      {"definition list",
       "<dl><dt>term</dt><dd>its description</dd></dl>",
       30,
       false,
       {"term", "    its description"}},
      {"lists inside a definition list sit close",
       "<dl><dt>a</dt><dd>b<dl><dt>c</dt></dl><ul><li>d</li></ul></dd></dl><p>e</p>",
       30,
       false,
       {"a", "    b", "    c", "      \u2219 d", "", "e"}},
      {"a wrapped quotation keeps its indent",
       "<blockquote>one two three four five six seven</blockquote>",
       24,
       false,
       {"    one two three four", "    five six seven"}},
  });
}

// A title is followed by its empty line even when nothing else comes, so a title alone ends in an
// empty line, unlike the other blocks, whose margin is written when later content needs it. A
// second title is dropped with its text. The long one breaks after 29 columns, since " soon" would
// make 34.
TEST(BlockLayoutTest, TitleHeadsTheText) {
  ExpectLayouts({
      {"title then body",
       "<title>The  title</title><p>Body</p>",
       30,
       false,
       {"The title", "", "Body"}},
      {"its empty line comes whatever follows", "<title>T</title>", 30, false, {"T", ""}},
      {"only the first title is shown",
       "<title>A</title><title>B</title>x",
       30,
       false,
       {"A", "", "x"}},
      {"an empty title adds nothing", "<title> </title><p>x</p>", 30, false, {"x"}},
      {"a long title wraps",
       "<title>Every paragraph is written as soon as</title>",
       30,
       false,
       {"Every paragraph is written as", "soon as", ""}},
  });
}

// The underline is as wide as the widest line written, not as the layout: "A heading that is long
// enough" has 29 columns and "to wrap" 7, so the rule has 29 at a width of 30. It follows the text
// without an empty line and starts at the text's indent. With an h2 inside an h1, the inner
// heading draws none and the outer one draws its double rule at the end, here one column wide
// because "a" and "b" are.
TEST(BlockLayoutTest, Headings) {
  ExpectLayouts({
      {"h1 underlined double",
       "<h1>Title</h1>text",
       30,
       false,
       {"Title", Repeat("\u2550", 5), "", "text"}},
      {"h2 underlined single, as wide as its widest line",
       "<h2>A heading that is long enough to wrap</h2>",
       30,
       false,
       {"A heading that is long enough", "to wrap", Repeat("\u2500", 29)}},
      {"h3 to h6 set off only",
       "<p>a</p><h3>b</h3><h4>c</h4><h6>d</h6><p>e</p>",
       30,
       false,
       {"a", "", "b", "", "c", "", "d", "", "e"}},
      {"an empty h1 has no underline", "<h1> </h1><p>x</p>", 30, false, {"x"}},
      {"a heading inside a heading: the outer one underlines",
       "<h1>a<h2>b</h2></h1><h2>c</h2>",
       30,
       false,
       {"a", "", "b", "\u2550", "", "c", "\u2500"}},
      {"a heading in a quotation is underlined under its text",
       "<blockquote><h1>Hi</h1></blockquote>",
       30,
       false,
       {"    Hi", "    " + Repeat("\u2550", 2)}},
  });
}

// The four markers repeat with depth, so the fifth level has the first one again. Each level moves
// the text 4 columns to the right, with the marker 2 columns before it, until just 20 columns
// would be left. At a width of 30 the text can start at column 10 at most: level two starts at 8,
// level three would start at 12 and is held at 10, and level four stays there too. A marker waits
// for its item's first content, so an empty item shows nothing, while an item that begins with a
// list puts its marker on a line alone.
TEST(BlockLayoutTest, BulletedLists) {
  ExpectLayouts({
      {"a bullet per level, indented",
       "<ul><li>a<ul><li>b<ul><li>c<ul><li>d<ul><li>e</li></ul></li></ul></li></ul></li></ul></"
       "li></ul>",
       70,
       false,
       {"  \u2219 a", "      - b", "          + c", "              * d",
        "                  \u2219 e"}},
      {"menu as ul", "<menu><li>x</li></menu>", 30, false, {"  \u2219 x"}},
      {"a list apart from the text, a nested one not",
       "<p>a</p><ul><li>b<ul><li>c</li></ul></li></ul>d",
       30,
       false,
       {"a", "", "  \u2219 b", "      - c", "", "d"}},
      {"a wrapped item hangs under its first word",
       "<ul><li>alpha beta gamma delta epsilon zeta</li></ul>",
       30,
       false,
       {"  \u2219 alpha beta gamma delta", "    epsilon zeta"}},
      {"an item whose text is in a paragraph",
       "<ul><li><p>a</p><p>b</p></li></ul>",
       30,
       false,
       {"  \u2219 a", "", "    b"}},
      {"an item holding only a list: its marker alone, the list on the next line",
       "<ul><li><ul><li>x</li></ul></li></ul>",
       30,
       false,
       {"  \u2219", "      - x"}},
      {"an item whose first content is a list in a block",
       "<ol><li>a</li><li><div><ol><li>b</li><li>c</li></ol></div></li><li>d</li></ol>",
       30,
       false,
       {" 1. a", " 2.", "     1. b", "     2. c", " 3. d"}},
      {"an empty item shows nothing", "<ul><li></li><li>x</li></ul>", 30, false, {"  \u2219 x"}},
      {"an item whose text begins with a pre: the marker before its first line",
       "<ul><li><pre>a\tb\nc</pre></li></ul><ol><li><pre></pre>x</li></ol>",
       30,
       false,
       {"  \u2219 a       b", "    c", "", " 1. x"}},
      {"an item outside a list", "<li>x</li>", 30, false, {"  \u2219 x"}},
      {"an item's marker alone on its line before a list that is its first content, at every "
       "level",
       "<ul><li><ul><li><ul><li><ul><li>x</li></ul></li></ul></li></ul></li></ul>",
       30,
       false,
       {"  \u2219", "      -", "        +", "        * x"}},
      {"indents stop where 20 columns are left",
       "<ul><li>a<ul><li>b<ul><li>c<ul><li>d</li></ul></li></ul></li></ul></li></ul>",
       30,
       false,
       {"  \u2219 a", "      - b", "        + c", "        * d"}},
  });
}

// Numbers are aligned on the right so that the text starts at column 4: " 9. a" above "10. b". A
// wider marker such as "iii. " pushes its own text on to column 5 instead of being cut. A reversed
// list without a start counts its own items and not those of lists inside: a, b, e and f make 4,
// so it begins at 4, and the value 7 on e makes f 6. Letters go on after z with aa and have no
// form for 0; roman numerals end at 3999. Numbers outside those ranges are written in decimal.
TEST(BlockLayoutTest, NumberedLists) {
  ExpectLayouts({
      {"decimal from 1", "<ol><li>one</li><li>two</li></ol>", 30, false, {" 1. one", " 2. two"}},
      {"start",
       "<ol start=9><li>a</li><li>b</li><li>c</li></ol>",
       30,
       false,
       {" 9. a", "10. b", "11. c"}},
      {"reversed",
       "<ol reversed start=3><li>a</li><li>b</li><li>c</li></ol>",
       30,
       false,
       {" 3. a", " 2. b", " 1. c"}},
      {"reversed without start counts down from its number of items",
       "<p>x</p><ol reversed><li>a</li><li>b<ol reversed><li>c</li></ol><ul><li>d</li></ul>"
       "</li><li value=7>e</li><li>f</li></ol>",
       30,
       false,
       {"x", "", " 4. a", " 3. b", "     1. c", "      - d", " 7. e", " 6. f"}},
      {"lower letters past z",
       "<ol type=a start=26><li>x</li><li>y</li></ol>",
       30,
       false,
       {" z. x", "aa. y"}},
      {"upper letters", "<ol type=A><li>x</li><li>y</li></ol>", 30, false, {" A. x", " B. y"}},
      {"lower roman, a wide marker pushing the text",
       "<ol type=i start=3><li>x</li><li>y</li></ol>",
       30,
       false,
       {"iii. x", "iv. y"}},
      {"upper roman", "<ol type=I start=1999><li>x</li></ol>", 30, false, {"MCMXCIX. x"}},
      {"li value renumbers what follows",
       "<ol><li>a</li><li value=10>b</li><li>c</li></ol>",
       30,
       false,
       {" 1. a", "10. b", "11. c"}},
      {"li type", "<ol><li>a</li><li type=I>b</li></ol>", 30, false, {" 1. a", "II. b"}},
      {"numbers letters cannot write are decimal",
       "<ol type=a start=0><li>x</li><li>y</li></ol>",
       30,
       false,
       {" 0. x", " a. y"}},
      {"roman numerals stop at 3999",
       "<ol type=i start=4000><li>x</li></ol>",
       30,
       false,
       {"4000. x"}},
      {"a negative start", "<ol start=-2><li>x</li></ol>", 30, false, {"-2. x"}},
      {"start read as an integer", "<ol start=' 7th'><li>x</li></ol>", 30, false, {" 7. x"}},
      {"an invalid start is 1", "<ol start=x><li>x</li></ol>", 30, false, {" 1. x"}},
      {"a list in an item numbers its own",
       "<ol><li>a<ol><li>b</li></ol></li><li>c</li></ol>",
       30,
       false,
       {" 1. a", "     1. b", " 2. c"}},
      {"a wrapped numbered item hangs",
       "<ol><li>alpha beta gamma delta epsilon</li></ol>",
       24,
       false,
       {" 1. alpha beta gamma", "    delta epsilon"}},
  });
}

// Tabs are measured in columns from the block's own edge, before its indent is added. In "a\tb"
// the tab fills 7 columns to reach 8, while after a wide character, which takes 2, it fills 6. One
// line feed at the end adds no line, but empty lines inside count. The literal with \x01 is split
// in two because a hexadecimal escape takes every hex digit after it, and the b that follows is
// one; the carriage return in it is dropped like the other control character.
TEST(BlockLayoutTest, PreformattedText) {
  ExpectLayouts({
      {"tabs to the next multiple of 8",
       "<pre>a\tb\n\tc\nxy  z</pre>",
       30,
       false,
       {"a       b", "        c", "xy  z"}},
      {"tabs from the block's edge",
       "<blockquote><pre>a\tb</pre></blockquote>",
       30,
       false,
       {"    a       b"}},
      {"a wide character before a tab", "<pre>\u6F22\tx</pre>", 30, false, {"\u6F22      x"}},
      {"never wrapped",
       "<pre>" + std::string(40, 'x') + " y</pre>",
       30,
       false,
       {std::string(40, 'x') + " y"}},
      {"its last line feed adds no line", "<pre>a\n</pre><p>b</p>", 30, false, {"a", "", "b"}},
      {"empty lines inside kept", "<pre>a\n\n\nb</pre>", 30, false, {"a", "", "", "b"}},
      {"set off by empty lines",
       "<p>a</p><pre> b</pre><p>c</p>",
       30,
       false,
       {"a", "", " b", "", "c"}},
      {"xmp drops the line feed after its start tag", "<xmp>\nx</xmp>", 30, false, {"x"}},
      {"plaintext too", "<plaintext>\n\ny</plaintext>", 30, false, {"y"}},
      {"listing", "<listing>a  b</listing>", 30, false, {"a  b"}},
      {"textarea line for line, set off by line ends",
       "a<textarea>l1\n  l2</textarea>b",
       30,
       false,
       {"a", "l1", "  l2", "b"}},
      {"inline elements and br inside", "<pre><b>a</b>  b<br>c</pre>", 30, false, {"a  b", "c"}},
      {"control characters dropped",
       "<pre>a\x01"
       "b\rc</pre>",
       30,
       false,
       {"abc"}},
  });
}

// A rule fills what the indent leaves: 30 columns on the page, 30 - 4 = 26 in a quotation.
// Controls are shown inline by their state or label, so a password shows a star for each character
// of its value, three for "abc", and a submit button without a value falls back on a default
// label. An image without alt text leaves no gap: the spaces on both sides of it collapse.
TEST(BlockLayoutTest, RulesImagesAndFormControls) {
  ExpectLayouts({
      {"a drawing's text elements a line each, a text element outside one inline",
       "<p>see <svg><text>WITH</text><g><text>RECURSIVE</text></g></svg> and <text>x</text></p>",
       30,
       false,
       {"see", "WITH", "RECURSIVE", "and x"}},
      {"a rule across the width",
       "<p>a</p><hr><p>b</p>",
       30,
       false,
       {"a", "", Repeat("\u2500", 30), "", "b"}},
      {"a rule in a quotation",
       "<blockquote><hr></blockquote>",
       30,
       false,
       {"    " + Repeat("\u2500", 26)}},
      {"an image's alt text, nothing without",
       "<p>see <img alt=\"a cat\"> here <img src=x></p>",
       30,
       false,
       {"see a cat here"}},
      {"form controls",
       "<p>Name <input value=Ann> <input> <input type=checkbox checked> <input type=checkbox> "
       "<input type=radio checked> <input type=radio> <input type=submit> "
       "<input type=password value=abc> <button> Go </button> "
       "<select><option>one</option><option selected>two</option></select> <input type=reset "
       "value='Start over'> "
       "<input type=file> <input type=image alt=Map></p>",
       100,
       false,
       {"Name [Ann] [____] [X] [ ] (*) ( ) [Submit] [***] [Go] [two] [Start over] [Browse...] "
        "[Map]"}},
      {"a select without a selected option shows its first",
       "<select> <option> first </option><option>second</option></select>",
       30,
       false,
       {"[first]"}},
      {"a button's label may hold elements",
       "<button><b>OK</b> now</button>",
       30,
       false,
       {"[OK now]"}},
  });
}

// A table held past its bound (here: none) is read on as it streams, a row a line.
TEST(BlockLayoutTest, TablesPastTheirBound) {
  // Cells that show something are joined by " | ", so an empty one leaves no separator behind: a,
  // nothing and b give "a | b". Content that needs its own lines, such as a pre or a list,
  // interrupts the row, which then goes on after it: "a | b", the two lines of the pre, then "c |
  // d". From a heading on, the cell is laid out as blocks, even with a table of its own inside;
  // the next cell of that row starts a new line, and the next row is joined by bars again.
  const std::vector<LayoutCase> cases = {
      {"a row a line, cells apart",
       "<table><caption>Cap</caption><tr><th>h1</th><th>h2</th></tr>"
       "<tr><td>a</td><td></td><td>b</td></tr></table>",
       30,
       false,
       {"Cap", "h1 | h2", "a | b"}},
      {"a cell's blocks run on",
       "<table><tr><td><p>x</p><div>y</div></td><td>z</td></tr></table>",
       30,
       false,
       {"x y | z"}},
      {"a table set off by empty lines",
       "<p>a</p><table><tr><td>b</td></tr></table><p>c</p>",
       30,
       false,
       {"a", "", "b", "", "c"}},
      {"a nested table runs on in its cell",
       "<table><tr><td><table><tr><td>a</td><td>b</td></tr></table></td><td>c</td></tr></table>",
       30,
       false,
       {"a b | c"}},
      {"a line break in a cell is a space",
       "<table><tr><td>a<br>b</td><td>c</td></tr></table>",
       30,
       false,
       {"a b | c"}},
      {"a pre in a cell keeps its lines between the row's",
       "<table><tr><td>a</td><td>b<pre>x  y\n  z</pre>c</td><td>d</td></tr>"
       "<tr><td><pre>p</pre></td><td>q</td></tr></table>",
       30,
       false,
       {"a | b", "x  y", "  z", "c | d", "p", "q"}},
      {"a list in a cell keeps its items on lines of their own",
       "<table><tr><td>a</td><td>b<ul><li>x</li><li><p>y</p><p>z</p></li></ul>c</td><td>d</td></tr>"
       "<tr><td><ol><li>p</li></ol></td><td>q</td></tr></table>",
       30,
       false,
       {"a | b", "  \u2219 x", "", "  \u2219 y", "", "    z", "", "c | d", " 1. p", "q"}},
      {"from a heading in a cell on, the cell lays out the page",
       "<table><tr><td>nav</td><td>a<h2>Title</h2><p>x</p>"
       "<table><tr><td>k</td><td>v</td></tr></table></td><td>z</td></tr>"
       "<tr><td>b</td><td>c</td></tr></table>",
       30,
       false,
       {"nav | a", "", "Title", "\u2500\u2500\u2500\u2500\u2500", "", "x", "", "k | v", "", "z",
        "b | c"}},
      {"a heading in a table in a cell: the outer cell lays out the page",
       "<table><tr><td>a<table><tr><td><h3>H</h3>p</td><td>q</td></tr></table></td>"
       "<td>r</td></tr><tr><td>s</td><td>t</td></tr></table>",
       30,
       false,
       {"a", "", "H", "", "p | q", "r", "s | t"}},
      {"a heading in a table in a cell laying out the page",
       "<table><tr><td><h1>T</h1><table><tr><td>x</td><td><h3>H</h3>p</td><td>q</td></tr>"
       "</table></td><td>r</td></tr></table>",
       30,
       false,
       {"T", "\u2550", "", "x", "", "H", "", "p", "q", "", "r"}},
      {"a cell showing only an image",
       "<table><tr><td>a</td><td><img alt=pic></td></tr></table>",
       30,
       false,
       {"a | pic"}},
  };
  // ExpectLayouts cannot run these cases, because it leaves the table bound at its default and the
  // tables would come out in columns. They are run here with a bound of 0, once with whole texts
  // and once cut at every character.
  for (const LayoutCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LayOut(row.stream, row.width, row.centring, 0, 0), row.expected);
    EXPECT_EQ(LayOut(row.stream, row.width, row.centring, 1, 0), row.expected);
  }
}

// The layout with the targets of links listed.
Lines LayOutWithLinks(std::string_view stream, int width, std::size_t piece = 0) {
  testing::LineCollector collector;
  // The layout is given the address of this object, so it is declared first and thus destroyed
  // after the layout.
  LinkReferences links(nullptr);
  BlockLayout layout({width, false}, collector, &links);
  testing::PlayStream(stream, layout, piece);
  return collector.Lines();
}

// The heading that the layout writes above the list of targets. The underline below it is one
// column per letter, so its count of 10 has to change together with this word.
const std::string kReferences = "References";
const std::string kUnderline = Repeat("\u2500", 10);

// The number sticks to the link's last word and counts in its width: at 12 columns "aaaa bbbb cc"
// would just fit, but "cc[1]" makes 15, so the whole word moves down. A repeated target keeps its
// first number and is listed once. The list is written when the stream ends, after blocks still
// open, and is missing when no link earned a number. Its numbers are padded to the widest one, so
// with ten targets the first is "  1." and the last " 10.".
TEST(BlockLayoutTest, LinksNumberedAndListed) {
  const std::string long_target = "http://example.com/" + Repeat("a", 60);
  // Kept in a variable of its own because the case holds just a view of it; a temporary would be
  // gone before the loop reads it. The target has 79 characters and must stay on one line at a
  // width of 30.
  const std::string long_link = "<p><a href=" + long_target + ">x</a></p>";
  const LayoutCase rows[] = {
      {"numbers in order, the same target keeps its own",
       "<p><a href=a>one</a> <a href=b>two</a>, <a href=a>three</a>.</p>",
       30,
       false,
       {"one[1] two[2], three[1].", "", kReferences, kUnderline, "", " 1. a", " 2. b"}},
      {"the number goes with the link's last word",
       "<p>aaaa bbbb <a href=x>cc</a> dd</p>",
       12,
       false,
       {"aaaa bbbb", "cc[1] dd", "", kReferences, kUnderline, "", " 1. x"}},
      {"scripts, anchors in the page and the page itself are not numbered",
       "<p><a href='javascript:go()'>a</a> <a href=' JaVaScRiPt:x'>b</a> <a href=#top>c</a> "
       "<a href=''>d</a> <a>e</a> <a name=f>f</a></p>",
       30,
       false,
       {"a b c d e f"}},
      {"in a pre, a list and a table cell",
       "<pre><a href=p>code</a>  x</pre><ul><li><a href=l>item</a></li></ul>"
       "<table><tr><td><a href=c>a</a></td><td>b</td></tr></table>",
       30,
       false,
       {"code[1]  x", "", "  \u2219 item[2]", "", "a[3]  b", "", kReferences, kUnderline, "",
        " 1. p", " 2. l", " 3. c"}},
      {"a table in columns numbers its links in the page's order, once",
       "<table><tr><td><a href=x>a</a></td><td><a href=y>b</a></td></tr>"
       "<tr><td><a href=z>c</a></td><td><a href=x>d</a></td></tr></table>",
       30,
       false,
       {"a[1]  b[2]", "c[3]  d[1]", "", kReferences, kUnderline, "", " 1. x", " 2. y", " 3. z"}},
      {"a table that lays out the page, read as blocks",
       "<table><tr><td><h3>menu</h3><a href=x>a</a></td><td><a href=y>b</a></td></tr></table>",
       30,
       false,
       {"menu", "", "a[1]", "b[2]", "", kReferences, kUnderline, "", " 1. x", " 2. y"}},
      {"a target longer than the line is written whole",
       long_link,
       30,
       false,
       {"x[1]", "", kReferences, kUnderline, "", " 1. " + long_target}},
      {"numbers aligned on the right",
       "<p><a href=1>a</a><a href=2>a</a><a href=3>a</a><a href=4>a</a><a href=5>a</a>"
       "<a href=6>a</a><a href=7>a</a><a href=8>a</a><a href=9>a</a><a href=10>a</a></p>",
       70,
       false,
       {"a[1]a[2]a[3]a[4]a[5]a[6]a[7]a[8]a[9]a[10]", "", kReferences, kUnderline, "", "  1. 1",
        "  2. 2", "  3. 3", "  4. 4", "  5. 5", "  6. 6", "  7. 7", "  8. 8", "  9. 9", " 10. 10"}},
      {"a reversed list held back keeps the order",
       "<ol reversed><li><a href=x>a</a></li><li><a href=y>b</a></li></ol>",
       30,
       false,
       {" 2. a[1]", " 1. b[2]", "", kReferences, kUnderline, "", " 1. x", " 2. y"}},
      {"after what is left open",
       "<div><p><a href=x>a",
       30,
       false,
       {"a[1]", "", kReferences, kUnderline, "", " 1. x"}},
  };
  // The first run has the links listed. The last check lays the same stream out without a
  // LinkReferences and looks for a line that is exactly the heading.
  for (const LayoutCase& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LayOutWithLinks(row.stream, row.width), row.expected);
    EXPECT_EQ(LayOutWithLinks(row.stream, row.width, 1), row.expected);
    // Without the list, neither numbers nor list.
    EXPECT_EQ(std::ranges::count(LayOut(row.stream, row.width, false), kReferences), 0);
  }
}

// Ideographs, kana and hangul take 2 columns, so five fit in 10. When a full stop would begin the
// next line, the character before it moves down with it, leaving four. A word wider than the whole
// line is cut after width - 3 columns and given a hyphen: 31 letters at 30 become 27 and 4. A
// combining accent adds no column and stays with its letter, so 12 accented letters at 10 become 7
// and 5. Words with a wbr, a soft hyphen or a zero-width space break there first, and no hyphen is
// shown.
TEST(BlockLayoutTest, Widths) {
  const std::string accented = Repeat("e\u0301", 12);
  ExpectLayouts({
      {"ideographs break anywhere",
       "\u6F22\u5B57\u6F22\u5B57\u6F22\u5B57\u6F22\u5B57",
       10,
       false,
       {"\u6F22\u5B57\u6F22\u5B57\u6F22", "\u5B57\u6F22\u5B57"}},
      {"not before closing punctuation",
       "\u6F22\u5B57\u6F22\u5B57\u6F22\u3002\u5B57",
       10,
       false,
       {"\u6F22\u5B57\u6F22\u5B57", "\u6F22\u3002\u5B57"}},
      {"not after opening punctuation",
       "\u6F22\u5B57\u6F22\u5B57\u300C\u6F22\u300D",
       10,
       false,
       {"\u6F22\u5B57\u6F22\u5B57", "\u300C\u6F22\u300D"}},
      {"kana and latin",
       "\u3053\u308C\u306F\u30C6\u30B9\u30C8test",
       10,
       false,
       {"\u3053\u308C\u306F\u30C6\u30B9", "\u30C8test"}},
      {"hangul syllables",
       "\uD55C\uAD6D\uC5B4\uD55C\uAD6D\uC5B4",
       10,
       false,
       {"\uD55C\uAD6D\uC5B4\uD55C\uAD6D", "\uC5B4"}},
      {"a no-break space never breaks, one column",
       "aaaa\u00A0bbbb cc",
       10,
       false,
       {"aaaa\u00A0bbbb", "cc"}},
      {"a narrow no-break space neither", "aaaaa\u202Fbbbbb", 10, false, {"aaaaa\u202Fb-", "bbbb"}},
      {"a long word cut after width - 3, with a hyphen",
       std::string(31, 'x'),
       30,
       false,
       {std::string(27, 'x') + "-", "xxxx"}},
      {"a long word goes to a line of its own first",
       "ab " + std::string(40, 'x'),
       30,
       false,
       {"ab", std::string(27, 'x') + "-", std::string(13, 'x')}},
      {"a word that fits exactly",
       std::string(30, 'x') + " y",
       30,
       false,
       {std::string(30, 'x'), "y"}},
      {"a cut never splits a cluster",
       accented,
       10,
       false,
       {Repeat("e\u0301", 7) + "-", Repeat("e\u0301", 5)}},
      {"a wide character is not cut",
       Repeat("\u6F22", 3) + "\u200D" + Repeat("\u6F22", 3),
       5,
       false,
       {"\u6F22\u6F22", "\u6F22\u200D\u6F22", "\u6F22\u6F22"}},
      {"wbr is a break opportunity", "abcdefgh<wbr>ijkl", 10, false, {"abcdefgh", "ijkl"}},
      {"without it the word is cut", "abcdefghijkl", 10, false, {"abcdefg-", "hijkl"}},
      {"a soft hyphen breaks, shown as nothing",
       "abc\u00ADdefgh\u00ADijkl abc\u00ADd",
       10,
       false,
       {"abcdefgh", "ijkl abcd"}},
      {"a zero-width space breaks too", "abcdefgh\u200Bijkl", 10, false, {"abcdefgh", "ijkl"}},
      {"control characters dropped, other spaces collapse",
       "a\x01"
       "b\u2003\u3000c",
       30,
       false,
       {"ab c"}},
      {"ruby text in parentheses, rp left out",
       "<ruby>\u6F22<rp>(</rp><rt>kan</rt><rp>)</rp></ruby>",
       30,
       false,
       {"\u6F22(kan)"}},
  });
}

// The space on the left is half of what the line leaves free, rounded down: "abc" at 30 gets 27 /
// 2 = 13, "soon as it ends" gets 15 / 2 = 7. Each wrapped line is centred by its own width. The
// indent of a quotation does not shift centred text, so "ab" starts at 14 there as it does
// outside. In a pre, the leading spaces belong to the line's width: "  ab" counts 4 columns and
// gets 13 before them, which keeps it in step with "cdef".
TEST(BlockLayoutTest, Centring) {
  ExpectLayouts({
      {"center", "<center>abc</center>", 30, true, {std::string(13, ' ') + "abc"}},
      {"align=center", "<p align=center>abc</p>", 30, true, {std::string(13, ' ') + "abc"}},
      {"align=middle", "<div align=MIDDLE>ab</div>", 30, true, {std::string(14, ' ') + "ab"}},
      {"every line of a centred block",
       "<center>Every paragraph is written as soon as it ends</center>",
       30,
       true,
       {"Every paragraph is written as", std::string(7, ' ') + "soon as it ends"}},
      {"not without /C", "<center>abc</center>", 30, false, {"abc"}},
      {"align=left inside center",
       "<center><p align=left>abc</p>de</center>",
       30,
       true,
       {"abc", "", std::string(14, ' ') + "de"}},
      {"an indented centred line",
       "<center><blockquote>ab</blockquote></center>",
       30,
       true,
       {std::string(14, ' ') + "ab"}},
      {"a centred pre keeps its lines' own leading spaces",
       "<center><blockquote><pre>  ab\ncdef</pre></blockquote></center>",
       30,
       true,
       {std::string(13, ' ') + "  ab", std::string(13, ' ') + "cdef"}},
      {"a centred heading and its underline",
       "<h1 align=center>Hi</h1>",
       30,
       true,
       {std::string(14, ' ') + "Hi", std::string(14, ' ') + Repeat("\u2550", 2)}},
  });
}

// A reversed list is held back until its end only up to a bound: a longer one is numbered up
// from 1, its content all shown in order.
TEST(BlockLayoutTest, AReversedListBeyondTheBoundCountsUp) {
  std::string stream = "<ol reversed>";
  for (int i = 0; i < 5000; ++i) stream += "<li>item</li>";
  stream += "</ol>";
  const Lines lines = LayOut(stream, 30, false);
  // Stops the test on a wrong count, since front() and back() need a line to look at. Had the list
  // been held back to its end, the first item would be 5000 and the last 1.
  ASSERT_EQ(lines.size(), 5000u);
  EXPECT_EQ(lines.front(), " 1. item");
  EXPECT_EQ(lines.back(), "5000. item");
  // The short list still counts down, so the numbers above come from the length and not from
  // reversed being ignored.
  const Lines short_list = LayOut("<ol reversed><li>a</li><li>b</li></ol>", 30, false);
  EXPECT_EQ(short_list, (Lines{" 2. a", " 1. b"}));
}

// Reversed lists nested deep, each holding back its content while the outer ones play theirs
// back: together they hold no more than one list may, and every item still shows.
TEST(BlockLayoutTest, NestedReversedListsShareTheBound) {
  std::string open;
  std::string close;
  for (int i = 0; i < 200; ++i) {  // 400 elements, all kept
    open += "<ol reversed><li>";
    close += "</li></ol>";
  }
  // All the paragraphs sit in the innermost item, so every one of the 200 lists around them has
  // the same content to hold back.
  std::string items;
  for (int i = 0; i < 3000; ++i) items += "<p>" + std::string(10, 'x') + "</p>";
  const Lines lines = LayOut(open + items + close, 70, false);
  // The space before the word stands for the indent or the marker, whichever comes first on that
  // line. A paragraph that was lost, doubled or cut in two would change the count.
  const auto shown = std::ranges::count_if(
      lines, [](const std::string& line) { return line.ends_with(" " + std::string(10, 'x')); });
  EXPECT_EQ(shown, 3000);
  // Bytes can stand for columns here, because the decimal markers, the spaces and the text are all
  // ASCII.
  for (const std::string& line : lines) EXPECT_LE(line.size(), 70u);
}

// A width of any size from the command line: lines and rules held to the layout's bound.
TEST(BlockLayoutTest, WidthsBeyondTheBoundAreHeldThere) {
  // Each word takes 4 columns with its space, so 20000 of them make 80000, more than one line may
  // hold even though the width asked for is far larger.
  const std::string words = Repeat("abc ", 20000);
  const Lines lines = LayOut("<hr><p>" + words + "</p>", 1'000'000'000, false);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], Repeat("\u2500", BlockLayout::kMaxWidth));
  // The text must fill two lines: 16384 * 4 - 1 = 65535 columns on the first, and the 3616 words
  // left on the second.
  EXPECT_EQ(lines[2].size(), 65535u);  // 16384 words and their spaces, the last one dropped
  EXPECT_EQ(lines[3], Repeat("abc ", 20000 - 16384).substr(0, 4 * (20000 - 16384) - 1));
  // A width of 0 must neither hang nor lose text: each word comes out on a line of its own.
  EXPECT_EQ(LayOut("<p>a b</p>", 0, false), (Lines{"a", "b"}));
}

// A paragraph is written line by line as its text comes, and a long pre line in pieces: the
// layout never holds more than a line.
TEST(BlockLayoutTest, LongTextIsWrittenAsItComes) {
  testing::LineCollector collector;
  BlockLayout layout({70, false}, collector);
  layout.Open({Element::kParagraph, "p", {}, false});
  for (int i = 0; i < 10000; ++i) layout.Text("word ");
  // Looked at before the paragraph is closed. Fourteen words make 69 columns of the 70, so 10000
  // words fill 714 lines; if the layout waited for the end of the paragraph, there would be none
  // yet.
  EXPECT_GT(collector.Lines().size(), 700u);
  layout.Close(Element::kParagraph);
  layout.Open({Element::kPre, "pre", {}, false});
  // No chunk holds a line feed, so all 100 form one line of 100000 characters, which a pre does
  // not wrap at 70.
  const std::string chunk(1000, 'y');
  for (int i = 0; i < 100; ++i) layout.Text(chunk);
  EXPECT_GT(collector.Writes(), 1u);
  // The line is still unfinished here, so all of it except what the layout may hold back must have
  // reached the collector already. With no upper limit on the held part, a long line would grow in
  // memory.
  EXPECT_GE(collector.Current().size(), 100000u - PreformattedLines::kMaxHeldLine);
  layout.Close(Element::kPre);
  layout.End();
  ASSERT_FALSE(collector.Lines().empty());
  EXPECT_EQ(collector.Lines().back(), std::string(100000, 'y'));
}

// Elements nested beyond kMaxNesting are not kept; their text still shows, and every close
// is taken.
TEST(BlockLayoutTest, DeepNestingStaysBounded) {
  testing::LineCollector collector;
  BlockLayout layout({30, false}, collector);
  // Three times the nesting kept, so two thirds of the blockquotes are opened and closed without
  // being stored. The closes for those must still be matched: if they were taken for stored ones,
  // or stored ones were left open, the layout's state for "out" would be wrong.
  constexpr int kDepth = 3 * static_cast<int>(kMaxNesting);
  for (int i = 0; i < kDepth; ++i) layout.Open({Element::kBlockquote, "blockquote", {}, false});
  layout.Text("deep");
  for (int i = 0; i < kDepth; ++i) layout.Close(Element::kBlockquote);
  layout.Text("out");
  layout.End();
  // The indent stops at 10 because 20 of the 30 columns are kept for text. "out" is back at the
  // left edge, which shows that no quotation is still open.
  EXPECT_EQ(collector.Lines(), (Lines{std::string(10, ' ') + "deep", "", "out"}));
}

// Adds up the columns of each character, since size() counts bytes: the ideograph U+6F22 has 3
// bytes and 2 columns. The line must be well-formed UTF-8, because the decoder is given a pointer
// without a length and the step to the next character is taken from the first byte.
int Columns(std::string_view line) {
  int columns = 0;
  for (std::size_t at = 0; at < line.size();) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data() + at);
    columns += text::PropertiesOf(text::DecodeUtf8(bytes)).columns;
    at += text::Utf8CharacterLength(*bytes);
  }
  return columns;
}

// A random well-nested stream of blocks, lists, tables, controls and inline elements with
// short words (Latin, ideographs, no-break spaces) and white space of every kind.
std::string RandomStream(std::mt19937& random) {
  struct Tag {
    std::string_view open;
    std::string_view close;
  };
  // An entry may open several elements at once, and its closing text ends them in reverse order.
  // Items, cells and descriptions also stand alone, so the layout meets them outside their list or
  // table. The texts are literals, which lets the stack of closing tags hold views of them.
  static constexpr Tag kTags[] = {
      {"<p>", "</p>"},
      {"<div>", "</div>"},
      {"<h1>", "</h1>"},
      {"<h2 align=center>", "</h2>"},
      {"<h4>", "</h4>"},
      {"<blockquote>", "</blockquote>"},
      {"<center>", "</center>"},
      {"<ul><li>", "</li></ul>"},
      {"<ol type=i start=7><li>", "</li></ol>"},
      {"<ol reversed><li>", "</li></ol>"},
      {"<li>", "</li>"},
      {"<dl><dt>", "</dt></dl>"},
      {"<dd>", "</dd>"},
      {"<table><tr><td>", "</td></tr></table>"},
      {"<td>", "</td>"},
      {"<b>", "</b>"},
      {"<a href=x>", "</a>"},
      {"<button>", "</button>"},
      {"<ruby>", "</ruby>"},
      {"<rt>", "</rt>"},
      {"<title>", "</title>"},
      {"<figure>", "</figure>"},
      {"<section>", "</section>"},
  };
  static constexpr std::string_view kLeaves[] = {
      "word",
      "two words",
      "\u6F22\u5B57\u3002",
      " ",
      "\n\n",
      "a\u00A0b",
      "<br>",
      "<wbr>",
      "<hr>",
      "<img alt=pic>",
      "<input type=checkbox>",
      "x\ty",
      "\u3053\u308C",
      "e\u0301",
      "<input value='v w'>",
      "(x)",
  };
  std::string stream;
  std::vector<std::string_view> open;
  const int steps = static_cast<int>(random() % 80);
  for (int i = 0; i < steps; ++i) {
    // Of ten values, 0 to 2 open an entry, 3 and 4 close the last one, and the rest add a leaf.
    // With 12 entries open, a value of 0 to 2 falls through to closing; with none open, 3 and 4
    // add a leaf. A leaf gets a space after it half of the time, so neighbours may run together
    // into one word.
    const auto choice = random() % 10;
    if (choice < 3 && open.size() < 12) {
      const Tag& tag = kTags[random() % std::size(kTags)];
      stream += tag.open;
      open.push_back(tag.close);
    } else if (choice < 5 && !open.empty()) {
      stream += open.back();
      open.pop_back();
    } else {
      stream += kLeaves[random() % std::size(kLeaves)];
      stream += random() % 2 == 0 ? " " : "";
    }
  }
  // Closes what is still open, the last one first, so that the stream is well nested wherever the
  // steps ended.
  while (!open.empty()) {
    stream += open.back();
    open.pop_back();
  }
  return stream;
}

// Whatever the stream: no line wider than the width (its words are short), no empty line at
// the start or two in a row, no space at a line's end, and the same lines however the text is
// cut.
TEST(BlockLayoutTest, RandomStreamsKeepTheLineRules) {
  // A fixed seed with plain remainders instead of a standard distribution, whose results differ
  // between libraries, gives the same streams on every system. An added draw, or a new tag or
  // leaf, changes the streams that follow.
  std::mt19937 random(24);
  for (int round = 0; round < 1500; ++round) {
    const std::string stream = RandomStream(random);
    // From 30 to 79 columns. The width and the centring are drawn after the stream from the same
    // generator, so the order of these calls is part of what the seed fixes.
    const int width = 30 + static_cast<int>(random() % 50);
    const bool centring = random() % 2 == 0;
    SCOPED_TRACE(stream);
    SCOPED_TRACE(width);
    const Lines lines = LayOut(stream, width, centring);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      EXPECT_LE(Columns(lines[i]), width);
      // The last line has no neighbour to compare with, and it may itself be empty: a title with
      // nothing after it ends so.
      if (i + 1 < lines.size()) {
        EXPECT_FALSE(lines[i].empty() && lines[i + 1].empty());
      }
      EXPECT_TRUE(lines[i].empty() || lines[i].back() != ' ');
    }
    if (!lines.empty()) {
      EXPECT_FALSE(lines.front().empty());
    }
    // The lines from the uncut stream are the reference. Pieces of one and two characters put
    // borders inside words, between a letter and its accent and within runs of white space, where
    // state carried from one text to the next matters.
    EXPECT_EQ(LayOut(stream, width, centring, 1), lines);
    EXPECT_EQ(LayOut(stream, width, centring, 2), lines);
  }
}

}  // namespace
}  // namespace velmorin::readable
