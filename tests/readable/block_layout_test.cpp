#include "engine/readable/block_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "readable/element_stream.h"

namespace velmorin::readable {
namespace {

using Lines = std::vector<std::string>;

struct LayoutCase {
  std::string_view name;
  std::string_view stream;
  int width;
  bool centring;
  Lines expected;
};

Lines LayOut(std::string_view stream, int width, bool centring, std::size_t piece = 0) {
  testing::LineCollector collector;
  BlockLayout layout({width, centring}, collector);
  testing::PlayStream(stream, layout, piece);
  return collector.Lines();
}

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void ExpectLayouts(const std::vector<LayoutCase>& cases) {
  for (const LayoutCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LayOut(row.stream, row.width, row.centring), row.expected);
    // The same stream with each text cut at every character, and in pieces of three.
    EXPECT_EQ(LayOut(row.stream, row.width, row.centring, 1), row.expected);
    EXPECT_EQ(LayOut(row.stream, row.width, row.centring, 3), row.expected);
  }
}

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
      {"a wrapped quotation keeps its indent",
       "<blockquote>one two three four five six seven</blockquote>",
       24,
       false,
       {"    one two three four", "    five six seven"}},
  });
}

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
      {"a heading in a quotation is underlined under its text",
       "<blockquote><h1>Hi</h1></blockquote>",
       30,
       false,
       {"    Hi", "    " + Repeat("\u2550", 2)}},
  });
}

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
      {"an item outside a list", "<li>x</li>", 30, false, {"  \u2219 x"}},
      {"indents stop where 20 columns are left",
       "<ul><li>a<ul><li>b<ul><li>c<ul><li>d</li></ul></li></ul></li></ul></li></ul>",
       30,
       false,
       {"  \u2219 a", "      - b", "        + c", "        * d"}},
  });
}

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

TEST(BlockLayoutTest, Tables) {
  ExpectLayouts({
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
  });
}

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
      {"a centred heading and its underline",
       "<h1 align=center>Hi</h1>",
       30,
       true,
       {std::string(14, ' ') + "Hi", std::string(14, ' ') + Repeat("\u2550", 2)}},
  });
}

// A paragraph is written line by line as its text comes, and a long pre line in pieces: the
// layout never holds more than a line.
TEST(BlockLayoutTest, LongTextIsWrittenAsItComes) {
  testing::LineCollector collector;
  BlockLayout layout({70, false}, collector);
  layout.Open({Element::kParagraph, "p", {}, false});
  for (int i = 0; i < 10000; ++i) layout.Text("word ");
  EXPECT_GT(collector.Lines().size(), 700u);
  layout.Close(Element::kParagraph);
  layout.Open({Element::kPre, "pre", {}, false});
  const std::string chunk(1000, 'y');
  for (int i = 0; i < 100; ++i) layout.Text(chunk);
  EXPECT_GT(collector.Writes(), 1u);
  EXPECT_LT(collector.Current().size(), 100000u);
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
  constexpr int kDepth = 3 * static_cast<int>(kMaxNesting);
  for (int i = 0; i < kDepth; ++i) layout.Open({Element::kBlockquote, "blockquote", {}, false});
  layout.Text("deep");
  for (int i = 0; i < kDepth; ++i) layout.Close(Element::kBlockquote);
  layout.Text("out");
  layout.End();
  EXPECT_EQ(collector.Lines(), (Lines{std::string(10, ' ') + "deep", "", "out"}));
}

}  // namespace
}  // namespace velmorin::readable
