/*
 * Runs whole pages of markup through the tokenizer and checks the tokens that come out. Most
 * checks turn the tokens into lines of text: a page goes in by Feed, in one piece or many, Finish
 * closes it, and a switching sink between the tokenizer and the recorder changes the content state
 * as tags pass. One table of pages serves twice, for the tokens expected and for the rule that
 * cuts change nothing. The bounds on names, values and attributes and the promise about U+0000 are
 * checked through sinks of their own.
 */
#include "engine/readable/html_tokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "content_switching_sink.h"
#include "pieces_of_text.h"
#include "token_lines.h"

namespace velmorin::readable {
namespace {

using testing::ContentSwitchingSink;
using testing::TokenLines;

// Knows nothing of content states: a tokenizer feeding it directly would read the inside of a
// script or title as ordinary markup, so the helpers below put a ContentSwitchingSink in front of
// it.
class LinesSink final : public TokenSink {
 public:
  void Take(const Token& token) override { lines.Add(token); }
  TokenLines lines;
};

// The tokens of `page` in the lines of token_lines.h, fed in pieces of `piece` bytes (moved
// on to a character boundary), the content states switched as the tree rules switch them.
std::string Tokens(std::string_view page, std::size_t piece = 0, std::size_t* runs = nullptr) {
  // Each call starts from a new tokenizer, so no state left open by one page, such as an
  // unfinished script, reaches the next.
  HtmlTokenizer tokenizer;
  LinesSink lines;
  // Holds the tokenizer as well as the recorder, since the state must change between a start tag
  // and the text after it, while Feed is still running.
  ContentSwitchingSink sink(tokenizer, lines);
  // Zero asks for the whole page at once. The added 1 keeps the piece size above zero even for the
  // empty page, whose size is 0.
  if (piece == 0) piece = page.size() + 1;
  testing::FeedInPieces(page, piece, [&](std::string_view text) { tokenizer.Feed(text, sink); });
  // Some tokens are settled only by the end of the page: the "<" of "a<", a comment left open, and
  // the closing F line. Without this call those rows would come out short.
  tokenizer.Finish(sink);
  // The lines join neighbouring runs of text, or they would differ with the piece size, so how
  // many runs there were has to be reported apart from them.
  if (runs != nullptr) *runs = lines.lines.CharacterRuns();
  return lines.lines.Lines();
}

// The same, fed in two pieces cut at `cut`.
std::string TokensCutAt(std::string_view page, std::size_t cut) {
  // Needs a cut no greater than the page's size, as substr throws beyond it, and one between two
  // characters. A cut at 0 or at the very end makes one of the two pieces empty, so empty input to
  // Feed is tried too.
  HtmlTokenizer tokenizer;
  LinesSink lines;
  ContentSwitchingSink sink(tokenizer, lines);
  tokenizer.Feed(page.substr(0, cut), sink);
  tokenizer.Feed(page.substr(cut), sink);
  tokenizer.Finish(sink);
  return lines.lines.Lines();
}

struct Case {
  const char* name;
  // A view with its own length, not a plain C string, so that a row can hold U+0000: such rows
  // give the byte count, as in the 10 bytes of "<a\0b c\0=\0>".
  std::string_view input;
  // Can be a plain C string because the lines write a U+0000 in text as the four characters \x00,
  // and so hold no such byte themselves.
  const char* expected;
};

// Expected lines begin with a letter: S a start tag (S/ when self-closing) with names and values
// set apart by tabs, E an end tag, C text, M a comment, D a doctype, F the end. So <a x=1 X=2 y=3
// x=4> gives S, a, x, 1, y, 3. Some literals are split in two after a byte escape, as "\xBD" "b"
// is, because a hexadecimal escape would take the b as one more digit.
const Case kCases[] = {
    // Data, tags, attributes.
    {"empty page", "", "F\n"},
    {"text and tags", "a<b>c</B>d", "Ca\nSb\nCc\nEb\nCd\nF\n"},
    {"names in lower case", "<DiV ClAsS=X>", "Sdiv\tclass\tX\nF\n"},
    {"self-closing", "<br/><img src=a />", "S/br\nS/img\tsrc\ta\nF\n"},
    {"quoted values keep > and quotes", "<a title=\"x>y\" alt='\"q\"'>",
     "Sa\ttitle\tx>y\talt\t\"q\"\nF\n"},
    {"unquoted value takes quotes and < =", "<a b=x\"y<z=w`>", "Sa\tb\tx\"y<z=w`\nF\n"},
    {"attribute without value", "<input disabled checked>", "Sinput\tdisabled\t\tchecked\t\nF\n"},
    {"duplicate attribute dropped, first wins", "<a x=1 X=2 y=3 x=4>", "Sa\tx\t1\ty\t3\nF\n"},
    {"duplicate of a name written in upper case", "<a Xy=1 xy=2 z\tXY=3 zz=4 Z=5>",
     "Sa\txy\t1\tz\t\tzz\t4\nF\n"},
    {"duplicate names without values", "<a b c b=1 C>", "Sa\tb\t\tc\t\nF\n"},
    {"spaces around =", "<a x = 'v' >", "Sa\tx\tv\nF\n"},
    {"name beginning with =", "<a =b>", "Sa\t=b\t\nF\n"},
    {"quote and < in a name", "<a b\"c'd<e=1>", "Sa\tb\"c'd<e\t1\nF\n"},
    {"missing space after quoted value", "<a x='1'y=2>", "Sa\tx\t1\ty\t2\nF\n"},
    {"slash between attributes", "<a x=1/y=2>", "Sa\tx\t1/y=2\nF\n"},
    {"slash not before >", "<a / x>", "Sa\tx\t\nF\n"},
    {"end tag attributes not given", "</p class=x>", "Ep\nF\n"},
    {"missing value", "<a x=>", "Sa\tx\t\nF\n"},
    {"tag open then a non-letter", "a<1b <  c", "Ca<1b <  c\nF\n"},
    {"lone < and > in text", "1 < 2 > 0", "C1 < 2 > 0\nF\n"},
    {"</> is nothing", "a</>b", "Cab\nF\n"},
    {"</ x> is a bogus comment", "a</ x>b", "Ca\nM\nCb\nF\n"},
    {"</1> is a bogus comment", "</1>", "M\nF\n"},
    {"<? is a bogus comment", "<?xml version=\"1\"?>x", "M\nCx\nF\n"},
    {"NUL in a tag name and an attribute", std::string_view("<a\0b c\0=\0>", 10),
     "Sa\xEF\xBF\xBD"
     "b\tc\xEF\xBF\xBD\t\xEF\xBF\xBD\nF\n"},
    {"NUL in data comes as itself", std::string_view("a\0b", 3), "Ca\\x00b\nF\n"},
    // Input stream: CR LF and lone CR.
    {"CR LF and lone CR", "a\r\nb\rc\n\rd", "Ca\\x0Ab\\x0Ac\\x0A\\x0Ad\nF\n"},
    {"CR in attribute value", "<a x=\"1\r\n2\r3\">", "Sa\tx\t1\\x0A2\\x0A3\nF\n"},
    {"CR ends a tag name", "<a\rb>", "Sa\tb\t\nF\n"},
    // End of file in every kind of state.
    {"eof after <", "a<", "Ca<\nF\n"},
    {"eof after </", "a</", "Ca</\nF\n"},
    {"eof in a tag name drops the tag", "a<div", "Ca\nF\n"},
    {"eof in an attribute value drops the tag", "a<a x='1", "Ca\nF\n"},
    {"eof after an attribute name", "<a x", "F\n"},
    {"eof in a self-closing tag", "<a /", "F\n"},
    {"eof in a comment emits it", "<!-- x", "M\nF\n"},
    {"eof after <!", "<!", "M\nF\n"},
    {"eof after <!-", "<!-", "M\nF\n"},
    {"eof in a doctype emits it", "<!DOCTYPE html", "D\nF\n"},
    {"eof after &", "a&", "Ca&\nF\n"},
    {"eof in a named reference", "&am", "C&am\nF\n"},
    {"eof after a bare legacy name", "&amp", "C&\nF\n"},
    {"eof after &#", "&#", "C&#\nF\n"},
    {"eof after &#x", "&#x", "C&#x\nF\n"},
    {"eof in a numeric reference", "&#65", "CA\nF\n"},
    // Comments and doctypes.
    {"comment", "a<!-- x -->b", "Ca\nM\nCb\nF\n"},
    {"abrupt <!-->", "<!-->a", "M\nCa\nF\n"},
    {"abrupt <!--->", "<!--->a", "M\nCa\nF\n"},
    {"empty comment <!---->", "<!---->a", "M\nCa\nF\n"},
    {"--!> ends a comment", "<!-- x --!>a", "M\nCa\nF\n"},
    {"--!x does not", "<!-- --!x -->a", "M\nCa\nF\n"},
    {"nested <!-- left as text of the comment", "<!-- <!-- x -->a-->", "M\nCa-->\nF\n"},
    {"<!--> inside a comment ends it", "<!-- a <!-->b", "M\nCb\nF\n"},
    {"dashes before the end", "<!-- x --->a<!-- ---- -->b", "M\nCa\nM\nCb\nF\n"},
    {"> inside a comment ends nothing", "<!-- a > b -->c", "M\nCc\nF\n"},
    {"bogus comment <!x>", "<!x>a", "M\nCa\nF\n"},
    {"bogus comment <!->", "<!->a", "M\nCa\nF\n"},
    {"doctype in any case", "<!DocType html>a<!doctype>b", "D\nCa\nD\nCb\nF\n"},
    {"doctype ends at the first >, quoted or not", "<!DOCTYPE html PUBLIC \"a>b\">",
     "D\nCb\">\nF\n"},
    {"<!DOCTYP is a bogus comment", "<!DOCTYP>a", "M\nCa\nF\n"},
    // CDATA sections.
    {"CDATA outside foreign content is a bogus comment", "<![CDATA[a>b]]>", "M\nCb]]>\nF\n"},
    {"CDATA in svg", "<svg><![CDATA[a<b>&amp;]]]>c</svg>", "Ssvg\nCa<b>&amp;]c\nEsvg\nF\n"},
    {"CDATA ends at ]]>, ]] kept", "<svg><![CDATA[]]]]>]]x]>]]>", "Ssvg\nC]]]]x]>]]>\nF\n"},
    {"eof in CDATA", "<math><![CDATA[a]", "Smath\nCa]\nF\n"},
    {"eof in CDATA after ]]", "<math><![CDATA[a]]", "Smath\nCa]]\nF\n"},
    {"NUL in CDATA", std::string_view("<svg><![CDATA[\0]]>", 18), "Ssvg\nC\xEF\xBF\xBD\nF\n"},
    {"CDATA is case-sensitive", "<svg><![cdata[x]]>", "Ssvg\nM\nF\n"},
    // Character references.
    {"named references", "&amp;&lt;&ouml;&NotEqualTilde;", "C&<\xC3\xB6\xE2\x89\x82\xCC\xB8\nF\n"},
    {"legacy name without ;", "&amp &copy2 &notit;",
     "C& \xC2\xA9"
     "2 \xC2\xAC"
     "it;\nF\n"},
    {"longest name: &notin;", "&notin;&notin", "C\xE2\x88\x89\xC2\xACin\nF\n"},
    {"unknown names as written", "&zz; &xyz &;", "C&zz; &xyz &;\nF\n"},
    {"name not legacy needs ;", "&hellip &hellip;", "C&hellip \xE2\x80\xA6\nF\n"},
    {"decimal and hexadecimal", "&#65;&#x42;&#X43;&#068", "CABCD\nF\n"},
    {"numeric replacements", "&#0;&#x80;&#x81;&#xD800;&#x110000;&#99999999999999;",
     "C\xEF\xBF\xBD\xE2\x82\xAC\xC2\x81\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\nF\n"},
    {"numeric without digits", "&#;&#x;&#xg", "C&#;&#x;&#xg\nF\n"},
    {"astral character", "&#x1F600;", "C\xF0\x9F\x98\x80\nF\n"},
    {"references in attribute values", "<a x=\"&amp;&#65;\" y='&lt;' z=&gt;>",
     "Sa\tx\t&A\ty\t<\tz\t>\nF\n"},
    {"attribute legacy rule: = or alphanumeric after a bare name",
     "<a href=\"?a=1&copy=2&not1&amp;x&ampy&amp\">", "Sa\thref\t?a=1&copy=2&not1&x&ampy&\nF\n"},
    {"attribute legacy rule does not touch names with ;", "<a x='&amp;=1'>", "Sa\tx\t&=1\nF\n"},
    {"in an unquoted value too", "<a x=&notit>", "Sa\tx\t&notit\nF\n"},
    // RCDATA.
    {"title is RCDATA", "<title>a<b>&amp;</title>c", "Stitle\nCa<b>&\nEtitle\nCc\nF\n"},
    {"only its own end tag ends RCDATA", "<textarea></p></textareax></TEXTAREA >",
     "Stextarea\nC</p></textareax>\nEtextarea\nF\n"},
    {"RCDATA end tag with attributes and slash", "<title>x</title a=b/>y",
     "Stitle\nCx\nEtitle\nCy\nF\n"},
    {"RCDATA less-than and end tag open", "<title><</ </t</title", "Stitle\nC<</ </t</title\nF\n"},
    {"NUL in RCDATA", std::string_view("<title>\0</title>", 16),
     "Stitle\nC\xEF\xBF\xBD\nEtitle\nF\n"},
    // RAWTEXT.
    {"style is RAWTEXT: no references, no tags", "<style>&amp;<b></style>",
     "Sstyle\nC&amp;<b>\nEstyle\nF\n"},
    {"RAWTEXT end tag in any case", "<xmp>a</XMP>", "Sxmp\nCa\nExmp\nF\n"},
    {"eof in RAWTEXT end tag name", "<style>a</sty", "Sstyle\nCa</sty\nF\n"},
    // Script data and its escapes.
    {"script data", "<script>if (a<b && c>d) x='</p>'</script>",
     "Sscript\nCif (a<b && c>d) x='</p>'\nEscript\nF\n"},
    {"script escaped: </script> still ends it", "<script><!-- a </script>b",
     "Sscript\nC<!-- a \nEscript\nCb\nF\n"},
    {"double escaped: </script> inside does not", "<script><!--<script></script>--></script>",
     "Sscript\nC<!--<script></script>-->\nEscript\nF\n"},
    {"double escape ended by </script", "<script><!--<script>x</script>y</script>",
     "Sscript\nC<!--<script>x</script>y\nEscript\nF\n"},
    {"escaped then --> back to script data", "<script><!-- x --><!-- y</script>",
     "Sscript\nC<!-- x --><!-- y\nEscript\nF\n"},
    {"escape start needs two dashes", "<script><!-<script></script>",
     "Sscript\nC<!-<script>\nEscript\nF\n"},
    {"double escape start needs a full name", "<script><!--<scripts></script>",
     "Sscript\nC<!--<scripts>\nEscript\nF\n"},
    {"NUL in script states", std::string_view("<script>\0<!--\0-\0--\0<script>\0-\0--\0", 33),
     "Sscript\nC\xEF\xBF\xBD<!--\xEF\xBF\xBD-\xEF\xBF\xBD--\xEF\xBF\xBD<script>"
     "\xEF\xBF\xBD-\xEF\xBF\xBD--\xEF\xBF\xBD\nF\n"},
    {"eof in escaped less-than", "<script><!--<", "Sscript\nC<!--<\nF\n"},
    // PLAINTEXT.
    {"plaintext to the end", "<plaintext></plaintext>&amp;\r\n",
     "Splaintext\nC</plaintext>&amp;\\x0A\nF\n"},
};

TEST(HtmlTokenizerTest, TokensOfEachState) {
  // EXPECT_EQ lets the loop go on after a mismatch, so one run shows every failing row, each under
  // its name.
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Tokens(row.input), row.expected);
  }
}

// A page of everything above, and the cases one by one: the same tokens whatever the cuts.
TEST(HtmlTokenizerTest, SameTokensWhateverTheCuts) {
  // Joined with nothing between them, so a case that stops midway runs into the next: "a<"
  // followed by "a</" becomes "a<a</", where a tag name begins. The table has no answer for such a
  // page, so it is compared only with its own tokens when fed whole.
  std::string all;
  for (const Case& row : kCases) all.append(row.input);
  // These are views into the joined string, which must be complete by now: a later append could
  // move its bytes and leave the view dangling.
  std::vector<std::string_view> pages = {all};
  for (const Case& row : kCases) pages.push_back(row.input);
  for (const std::string_view page : pages) {
    SCOPED_TRACE(std::string(page.substr(0, 60)));
    const std::string whole = Tokens(page);
    for (std::size_t piece = 1; piece <= 7; ++piece) EXPECT_EQ(Tokens(page, piece), whole);
    // Trying every cut costs a full run of the page for each of its bytes, which grows with the
    // square of the size.
    if (page.size() > 200) continue;  // every cut of each case, one page of each piece size
    for (std::size_t cut = 0; cut <= page.size(); ++cut) {
      // Bytes 0x80 to 0xBF continue a character, and text is fed cut between characters. The size
      // is tested first because the last cut stands one past the final byte, which may not be
      // read.
      if (cut < page.size() && (static_cast<unsigned char>(page[cut]) & 0xC0) == 0x80) continue;
      EXPECT_EQ(TokensCutAt(page, cut), whole) << "cut at " << cut;
    }
  }
}

// The start tags of a page, copied.
class StartTagSink final : public TokenSink {
 public:
  // Owns its strings, so a tag outlives the tokenizer that made it, as OnlyStartTag needs when it
  // returns one.
  struct Tag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
  };
  void Take(const Token& token) override {
    if (token.kind != TokenKind::kStartTag) return;
    Tag& tag = tags.emplace_back();
    tag.name = token.name;
    for (const Attribute& attribute : token.attributes) {
      // Attributes are kept in order and with no check for duplicates, so the counts tested below
      // are the tokenizer's own doing.
      tag.attributes.emplace_back(attribute.name, attribute.value);
    }
  }
  std::vector<Tag> tags;
};

// An ASSERT cannot stand in a function that returns a value, so a page with no start tag fails the
// EXPECT and gives an empty Tag. Callers must therefore assert the number of attributes before
// they index into them.
StartTagSink::Tag OnlyStartTag(const std::string& page) {
  HtmlTokenizer tokenizer;
  StartTagSink sink;
  tokenizer.Feed(page, sink);
  tokenizer.Finish(sink);
  EXPECT_EQ(sink.tags.size(), 1u);
  return sink.tags.empty() ? StartTagSink::Tag{} : sink.tags[0];
}

// The count is of units, not bytes: 1000 times "\xC3\xA9" is 2000 bytes.
std::string Repeated(std::string_view unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text.append(unit);
  return text;
}

// Names and values are cut at their bounds between two characters ("é" is two bytes, so a
// cut after an odd number of bytes drops the half character); later attributes are dropped.
TEST(HtmlTokenizerTest, NamesValuesAndAttributesCutAtTheirBounds) {
  // The one-byte "a" puts each "é" at an odd offset, so an even bound falls inside one. Were the
  // bound 8, "a" and three "é" would make 7 bytes, and the eighth would stay unused. The attribute
  // after the name must still arrive whole.
  const StartTagSink::Tag name = OnlyStartTag("<a" + Repeated("\xC3\xA9", 1000) + " x=1>");
  EXPECT_EQ(name.name, "a" + Repeated("\xC3\xA9", (kMaxNameLength - 2) / 2));
  ASSERT_EQ(name.attributes.size(), 1u);
  EXPECT_EQ(name.attributes[0].second, "1");

  // Upper case letters make the name pass through lower-casing and the cut together, while the
  // value, 80,001 bytes long, is cut on its own bound.
  const StartTagSink::Tag value =
      OnlyStartTag("<a " + Repeated("N", 1000) + "=\"x" + Repeated("\xC3\xA9", 40000) + "\">");
  ASSERT_EQ(value.attributes.size(), 1u);
  EXPECT_EQ(value.attributes[0].first, Repeated("n", kMaxNameLength));
  EXPECT_EQ(value.attributes[0].second, "x" + Repeated("\xC3\xA9", (kMaxAttributeLength - 1) / 2));

  // Names in lower case around the bound (kept in the piece below it, copied from it on),
  // the second of each a duplicate of the first once cut.
  for (const std::size_t length : {kMaxNameLength - 1, kMaxNameLength, kMaxNameLength + 1}) {
    const StartTagSink::Tag lower = OnlyStartTag("<a " + Repeated("n", length) + "=1 " +
                                                 Repeated("n", kMaxNameLength + 7) + "=2>");
    // Names are compared after the cut. The second is always cut to the bound, so a first name one
    // letter shorter stays distinct and gives two attributes, while one at the bound or past it
    // becomes equal and leaves one.
    ASSERT_EQ(lower.attributes.size(), length < kMaxNameLength ? 2u : 1u) << length;
    EXPECT_EQ(lower.attributes[0].first, Repeated("n", std::min(length, kMaxNameLength)));
  }
  const StartTagSink::Tag cut = OnlyStartTag("<a x" + Repeated("\xC3\xA9", 1000) + "=1>");
  ASSERT_EQ(cut.attributes.size(), 1u);
  EXPECT_EQ(cut.attributes[0].first, "x" + Repeated("\xC3\xA9", (kMaxNameLength - 1) / 2));

  // One byte of room is left and the decoded character needs three, so it is dropped whole, not in
  // part, and the second reference does not fit either.
  const StartTagSink::Tag reference = OnlyStartTag(
      "<a x='" + Repeated("y", kMaxAttributeLength - 1) + "&euro;&euro;'>");  // a 3-byte character
  ASSERT_EQ(reference.attributes.size(), 1u);
  EXPECT_EQ(reference.attributes[0].second, Repeated("y", kMaxAttributeLength - 1));

  // Every name is different, so none is lost as a duplicate and the bound alone decides: the
  // attributes kept are the first ones, and the last of them is numbered one below the bound.
  std::string many = "<a";
  for (int i = 0; i < 100000; ++i) many += " a" + std::to_string(i) + "=" + std::to_string(i);
  const StartTagSink::Tag attributes = OnlyStartTag(many + ">");
  ASSERT_EQ(attributes.attributes.size(), kMaxAttributes);
  EXPECT_EQ(attributes.attributes.back().first, "a" + std::to_string(kMaxAttributes - 1));
  EXPECT_EQ(attributes.attributes.back().second, std::to_string(kMaxAttributes - 1));

  // Duplicates do not take the places of later attributes.
  const StartTagSink::Tag duplicates = OnlyStartTag("<a" + Repeated(" d=1", 100) + " e=2>");
  // The hundred copies of d count as a single attribute, which leaves e in second place.
  ASSERT_EQ(duplicates.attributes.size(), 2u);
  EXPECT_EQ(duplicates.attributes[1].first, "e");
}

// Text comes in runs: one token per piece however many references and lines it holds, a
// run longer than the buffer handed over in place.
TEST(HtmlTokenizerTest, TextComesInRuns) {
  // Each unit is 14 bytes, so pieces of 7 cut it exactly between CR and LF, and the pair must
  // still come out as one line feed.
  const std::string references = Repeated("&ouml;\r\n&#246;", 1000);
  std::size_t runs = 0;
  Tokens(references, 0, &runs);
  EXPECT_EQ(runs, 1u);
  Tokens(references, 7, &runs);
  // 14,000 bytes in pieces of 7 are 2000 pieces, so at most 2001 runs: one for each piece, and one
  // more that the end of the page may bring.
  EXPECT_LE(runs, references.size() / 7 + 1);
  const std::string long_run = Repeated("x", 1000000) + "<b>";
  Tokens(long_run, 0, &runs);
  // A ceiling that does not depend on the length: text copied through a buffer and handed over
  // each time it filled would give more runs the longer the page.
  EXPECT_LE(runs, 2u);
}

// Text said to hold no U+0000 holds none, in every state that reads text, however the page is
// cut: the tree rules do not look into it.
TEST(HtmlTokenizerTest, TextSaidToHoldNoNulHoldsNone) {
  class NulCheck final : public TokenSink {
   public:
    void Take(const Token& token) override {
      // The promise goes one way: text flagged as free of U+0000 must be so, but text without the
      // flag may be free of it too and is not counted as wrong.
      if (token.without_nul && token.text.find('\0') != std::string_view::npos) ++wrong;
      if (token.without_nul) ++said;
    }
    int wrong = 0;
    // Counts the promises made, since a tokenizer that never set the flag would pass the check on
    // wrong without being tested at all.
    int said = 0;
  };
  using namespace std::string_view_literals;
  // The sv suffix takes the length from the literal, so the pages go on past their first U+0000.
  // The table shows why the states differ: ordinary text passes the character on, while title,
  // script and CDATA text replace it with U+FFFD.
  const std::string_view pages[] = {
      "a\0b<p>c\0\0d&amp;\0e<p>plain text</p>"sv,
      "<title>t\0i\0</title><textarea>\0x</textarea>"sv,
      "<style>s\0</style><script>a\0<!--\0-->\0</script>"sv,
      "<svg><![CDATA[c\0d]]></svg>"sv,
      "<plaintext>p\0q\0"sv,
  };
  // Summed over all the pages, and only from the runs where a page is fed whole; smaller pieces
  // are held to making no false promise, not to making one.
  int said_whole = 0;
  for (const std::string_view page : pages) {
    for (std::size_t piece = 1; piece <= page.size(); ++piece) {
      HtmlTokenizer tokenizer;
      NulCheck check;
      ContentSwitchingSink sink(tokenizer, check);
      testing::FeedInPieces(page, piece,
                            [&](std::string_view text) { tokenizer.Feed(text, sink); });
      tokenizer.Finish(sink);
      EXPECT_EQ(check.wrong, 0) << page << " in pieces of " << piece;
      if (piece == page.size()) said_whole += check.said;
    }
  }
  // Whole, runs without one are handed over in place, and said to hold none.
  EXPECT_GT(said_whole, 0);
}

}  // namespace
}  // namespace velmorin::readable
