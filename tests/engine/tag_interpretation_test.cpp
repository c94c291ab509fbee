/*
 * Checks which tag texts the engine acts on and what lines come out of them. Most tests hold a
 * table of small pages that ExpectRows converts and compares line by line; pages begin with kPage
 * where breaks must take effect, and with other openings where the point is when text or output
 * begins. The last test has no table: it builds thousands of pages and holds the engine to
 * ReferenceConverter, so a changed rule has to change in both.
 */
#include "engine/tag_interpretation.h"

#include <gtest/gtest.h>

#include <random>

#include "engine_harness.h"
#include "reference_converter.h"

namespace velmorin::engine {
namespace {

using Lines = std::vector<std::string>;

// One whole page, with its own opening, and the lines it must give.
struct Row {
  const char* name;
  std::string html;
  Lines expected;
};

// A row that differs is reported under its name and the rows after it still run. The indents
// expected of centred lines are worked out for the default width of 30.
void ExpectRows(const std::vector<Row>& rows, float width = 30, bool centring = true) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(testing::ConvertToLines(row.html, width, centring), row.expected);
  }
}

// Output begins at the end of the title, so the breaks that follow it take effect.
const std::string kPage = "<html><title>T</title>";

// A tag text that merely begins with "br" is enough, hence "brx". Breaks with nothing but line
// feeds between them leave a single blank line; a space between them prevents even that one,
// though the space itself does not show in the lines.
TEST(TagInterpretationTest, LineBreakTags) {
  ExpectRows({
      {"br in any case", kPage + "a<BR>b<Br>c<br>d", {"T", "", "a", "b", "c", "d"}},
      {"br prefixes count", kPage + "a<br/>b<br clear=all>c<brx>d", {"T", "", "a", "b", "c", "d"}},
      {"second br after line feeds writes one blank line",
       kPage + "a<br>\n\n<br>\n<br>b",
       {"T", "", "a", "", "b"}},
      {"a space between breaks prevents the blank line",
       kPage + "a<br> <br>b",
       {"T", "", "a", "b"}},
      {"br split by CR LF still matches", kPage + "a<br\r\n>b", {"T", "", "a", "b"}},
  });
}

// The words p, tr and blockquote, with or without "/", must be the whole tag text, while "h" and
// "/h" match as prefixes and so take in hr, head and, once text is on, html. A line feed inside an
// ignored tag still reaches the text as a space, which is why the split p gives "a b".
TEST(TagInterpretationTest, ParagraphTags) {
  ExpectRows({
      {"whole-word tags",
       kPage + "a<p>b</p>c<tr>d</tr>e<blockquote>f</blockquote>g",
       {"T", "", "a", "", "b", "", "c", "", "d", "", "e", "", "f", "", "g"}},
      {"attributes stop whole-word matches",
       kPage + "a<p align=center>b<tr valign=top>c",
       {"T", "", "abc"}},
      {"h prefixes",
       kPage + "a<hr>b<head>c</head>d<h1>e</h6>f<header>g<html>h",
       {"T", "", "a", "", "b", "", "c", "", "d", "", "e", "", "f", "", "g", "", "h"}},
      {"a run of paragraph tags leaves one blank line",
       kPage + "a<p><p></p><h2>b",
       {"T", "", "a", "", "b"}},
      {"p split by CR LF is ignored", kPage + "a<p\r\n>b", {"T", "", "a b"}},
      {"ignored tags",
       kPage + "a<b>b<i>c<a href=x>d<td>e<li>f<div>g<!-- note -->h<>i",
       {"T", "", "abcdefghi"}},
      {"script text is ordinary text", kPage + "a<script>var x;</script>b", {"T", "", "avar x;b"}},
  });
}

// To open the document, html must be the whole tag text, but body matches as a prefix. Closing
// with /body leaves the pending line alone, so the "a" before it and the "d" after the next body
// tag join as "ad". Since "/html" also begins with "/h", its own rule has to come first, or the
// "b" after it would be written as a new paragraph.
TEST(TagInterpretationTest, DocumentTagsSwitchTextOnAndOff) {
  ExpectRows({
      {"no opener: nothing", "<p>text<br>more", {}},
      {"html with attributes does not open", "<html lang=en>x<title>y", {"y"}},
      {"body prefix opens", "<body bgcolor=white>x", {"x"}},
      {"br p center ignored while off", "<br><p><center>a<html>b", {"b"}},
      {"/body closes without writing; later text dropped",
       kPage + "a</body>b<p>c<body>d",
       {"T", "", "ad"}},
      {"/html closes before the /h rule sees it", kPage + "a</html>b", {"T", "", "a"}},
      {"title and body are ignored once text is on", kPage + "a<title>b<body>c", {"T", "", "abc"}},
      {"empty title writes two blank lines", "<title></title>x", {"", "", "x"}},
      {"a space in the title: no blank line", "<title> </title>x", {"x"}},
  });
}

// The indent is half the free columns, rounded down: 13 letters in a width of 30 leave 17, so 8
// spaces; 3 letters leave 27, so 13. Regions do not nest, and text still pending at the end of the
// page is written at the left.
TEST(TagInterpretationTest, CentreRegions) {
  ExpectRows({
      {"centred",
       kPage + "<center>Centred words</center>",
       {"T", "", std::string(8, ' ') + "Centred words"}},
      {"text before center is written under the old setting",
       kPage + "<center>abc<center>def</center>",
       {"T", "", std::string(13, ' ') + "abc", std::string(13, ' ') + "def"}},
      {"first /center ends the region",
       kPage + "<center><center>a</center>b</center>c",
       {"T", "", std::string(14, ' ') + "a", "b", "c"}},
      {"final flush is never centred", kPage + "<center>abc", {"T", "", "abc"}},
      {"breaks do nothing until a centre tag writes",
       "<html><center>a<br>b</center>c<br>d",
       {std::string(14, ' ') + "ab", "c", "d"}},
  });
  // A call of its own, as the centring argument holds for all rows of a call.
  ExpectRows({{"centring disabled", kPage + "<center>abc</center>", {"T", "", "abc"}}}, 30, false);
}

// The text of a tag is kept after its ">", so a later ">" in the text runs the same rule again. A
// "<" that is never closed takes the rest of the page with it, as in "a < b c", which gives only
// "a".
TEST(TagInterpretationTest, StrayGreaterThanRepeatsTheLastTag) {
  ExpectRows({
      {"after p", kPage + "<p>one > two", {"T", "", "one", "", "two"}},
      {"after br", kPage + "x<br>a > b", {"T", "", "x", "a", "b"}},
      {"before any tag: empty tag text, ignored", "<html>a>b", {"ab"}},
      {"less-than opens a tag", kPage + "a < b c", {"T", "", "a"}},
      {"less-than inside a tag restarts it", kPage + "a<xx<br>b", {"T", "", "a", "b"}},
  });
}

// After kPage the same tags would split the words; here they leave not even a space between them.
TEST(TagInterpretationTest, BreaksBeforeOutputDoNothing) {
  ExpectRows({
      {"no title end, no centre: one paragraph",
       "<html><body><p>one<br>two<p>three",
       {"onetwothree"}},
  });
}

// Tag texts near the words of the rules (the words, in other cases, one byte longer or
// shorter, with attributes, NUL bytes, past the kept length) and random ones from their
// letters: each, as a tag and repeated by a stray ">", does what the plain model of the rules
// does, with text on and with text off.
TEST(TagInterpretationTest, TagTextsNearTheRulesAgreeWithThePlainModel) {
  const std::vector<std::string> words = {"/title",
                                          "/html",
                                          "/body",
                                          "br",
                                          "tr",
                                          "/tr",
                                          "p",
                                          "/p",
                                          "blockquote",
                                          "/blockquote",
                                          "h",
                                          "/h",
                                          "center",
                                          "/center",
                                          "html",
                                          "title",
                                          "body",
                                          "b",
                                          "/",
                                          "",
                                          "/blockquotes",
                                          "blockquot",
                                          "centers",
                                          std::string("p\0", 2),
                                          std::string("\0\0", 2),
                                          std::string(11, '\0')};
  // The 26 words in seven forms each make 182 texts. The added 12 letters take even the empty word
  // past the 11 bytes of "/blockquote".
  std::vector<std::string> texts;
  for (const std::string& word : words) {
    std::string upper = word;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& text :
         {word, upper, word + "x", word + " a=b", word + std::string(1, '\0'),
          word.empty() ? word : word.substr(0, word.size() - 1), word + std::string(12, 'z')}) {
      texts.push_back(text);
    }
  }
  // A fixed seed, so that a failing text comes again on the next run.
  std::mt19937 random(11);
  const std::string letters = "/brtphcentlmoqukiyd BRTPH";
  for (int i = 0; i < 3000; ++i) {
    std::string text(random() % 13, ' ');
    for (char& c : text) c = letters[random() % letters.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    // Three states to start from: text on with output begun, text on with breaks still without
    // effect, and text off, where the tag text under test may itself open the document.
    for (const std::string& opening : {kPage, std::string("<html>"), std::string()}) {
      // Each ">" after "b" and "e" repeats the tag under test, and the p between them replaces the
      // kept text, so the second half starts afresh. With "br" after kPage the lines are T, blank,
      // a, b, c, blank, d, e, f.
      const std::string page = opening + "a<" + text + ">b>c<p>d<" + text + ">e>f";
      testing::ReferenceConverter reference(30, true);
      reference.Feed(page);
      ASSERT_EQ(testing::ConvertWithEngine(page, 30, true), reference.Finish())
          << "tag text: " << text;
    }
  }
}

}  // namespace
}  // namespace velmorin::engine
