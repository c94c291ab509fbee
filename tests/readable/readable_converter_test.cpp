#include "engine/readable/readable_converter.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "engine/engine_harness.h"
#include "engine/page_encoding_probe.h"
#include "text/cp437.h"

namespace velmorin::readable {
namespace {

using testing::RecordingSink;
using testing::StringSource;

// The text file of the readable reading of `page` (its encoding probed first), fed in pieces
// of `piece` bytes (0: whole).
std::string Readable(std::string_view page, ReadableText text, float width = 70,
                     std::size_t piece = 0) {
  StringSource probe(page);
  const text::ByteOrderMark encoding = engine::ProbePageEncoding(probe);
  RecordingSink sink;
  ReadableConverter converter(encoding, {width, false}, text, sink);
  if (piece == 0) piece = page.size() + 1;
  for (std::size_t at = 0; at < page.size(); at += piece) converter.Feed(page.substr(at, piece));
  converter.Finish();
  return sink.Raw();
}

// The same with the targets of links listed.
std::string ReadableWithLinks(std::string_view page, ReadableText text, std::size_t piece = 0) {
  StringSource probe(page);
  const text::ByteOrderMark encoding = engine::ProbePageEncoding(probe);
  RecordingSink sink;
  ReadableConverter converter(encoding, {70, false}, text, sink, {true, nullptr});
  if (piece == 0) piece = page.size() + 1;
  for (std::size_t at = 0; at < page.size(); at += piece) converter.Feed(page.substr(at, piece));
  converter.Finish();
  return sink.Raw();
}

std::string Utf16Le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

const std::string kPage =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Caf\xC3\xA9 "
    "menu</title><style>p { color: red }</style><script>var shown = false;</script></head>"
    "<body><h1>K\xC3\xB6ln \xE2\x80\x93 Erd\xC5\x91s</h1><p>A \xEF\xAC\x81ne paragraph that is "
    "long enough to be wrapped over more than one line of the width, and then some more words "
    "\xE2\x80\xA6</p><ul><li>first</li><li>second \xE2\x94\x80\xE2\x94\x80</li></ul>"
    "<pre>  kept   as\n\tit is</pre><p><img alt=\"a caf\xC3\xA9\"> \xE4\xB8\xAD</p></body></html>";

TEST(ReadableConverterTest, TheTextDoesNotDependOnHowThePageIsCut) {
  for (const ReadableText text : {ReadableText::kCp437, ReadableText::kUtf8}) {
    const std::string whole = Readable(kPage, text);
    ASSERT_FALSE(whole.empty());
    for (std::size_t piece = 1; piece <= 7; ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(Readable(kPage, text, 70, piece), whole);
    }
  }
}

// A page of tables: borders, spans, a caption, parts out of order, a th, a table in a cell,
// and text that needs the code page.
const std::string kTablePage =
    "<p>Before</p><table border=1><caption>Caf\xC3\xA9s</caption>"
    "<tfoot><tr><td colspan=2>foot</td></tr></tfoot>"
    "<tr><th>Name</th><th>Notes</th></tr>"
    "<tr><td rowspan=2>K\xC3\xB6ln</td><td>a note long enough to wrap inside its column when "
    "the line is narrow, \xE2\x80\xA6</td></tr><tr><td>two</td></tr></table>"
    "<table><tr><td>x<td><table><tr><td>in<td>ner</table></table><p>After</p>";

// Split across reads at every byte, the page's tables come out as they do whole.
TEST(ReadableConverterTest, ATableCutAtEveryByteIsLaidOutAsWhole) {
  for (const ReadableText text : {ReadableText::kCp437, ReadableText::kUtf8}) {
    const std::string whole = Readable(kTablePage, text, 40);
    for (std::size_t cut = 1; cut < kTablePage.size(); ++cut) {
      SCOPED_TRACE(cut);
      StringSource probe(kTablePage);
      const text::ByteOrderMark encoding = engine::ProbePageEncoding(probe);
      RecordingSink sink;
      ReadableConverter converter(encoding, {40, false}, text, sink);
      converter.Feed(std::string_view(kTablePage).substr(0, cut));
      converter.Feed(std::string_view(kTablePage).substr(cut));
      converter.Finish();
      ASSERT_EQ(sink.Raw(), whole);
    }
    EXPECT_EQ(Readable(kTablePage, text, 40, 1), whole);
  }
}

// The borders are the code page's box-drawing bytes without /Unicode.
TEST(ReadableConverterTest, TableBordersAreBoxDrawingInTheCodePage) {
  const std::string page = "<table border=1><tr><td>a</td><td>b</td></tr></table>";
  EXPECT_EQ(Readable(page, ReadableText::kCp437),
            "\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF\r\n"
            "\xB3 a \xB3 b \xB3\r\n"
            "\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9\r\n");
  EXPECT_EQ(Readable(page, ReadableText::kCp437),
            text::Utf8ToCp437(Readable(page, ReadableText::kUtf8)));
}

TEST(ReadableConverterTest, Cp437TextIsTheUtf8TextInTheCodePage) {
  const std::string utf8 = Readable(kPage, ReadableText::kUtf8);
  const std::string cp437 = Readable(kPage, ReadableText::kCp437);
  // What the page shows and the script and style it does not.
  for (const char* shown : {"Caf\xC3\xA9 menu", "K\xC3\xB6ln", "paragraph", "first", "second",
                            "kept   as", "\xE2\x94\x80\xE2\x94\x80"}) {
    EXPECT_NE(utf8.find(shown), std::string::npos) << shown;
    EXPECT_NE(cp437.find(text::Utf8ToCp437(shown)), std::string::npos) << shown;
  }
  for (const char* hidden : {"color", "shown", "utf-8", "<"}) {
    EXPECT_EQ(utf8.find(hidden), std::string::npos) << hidden;
    EXPECT_EQ(cp437.find(hidden), std::string::npos) << hidden;
  }
  // The characters the code page lacks by their forms.
  for (const char* form : {"K\x94ln - Erdos", "A fine", "...", "a caf\x82"}) {
    EXPECT_NE(cp437.find(form), std::string::npos) << form;
  }
  EXPECT_EQ(utf8.find("..."), std::string::npos);
  // Every byte of the code page text is printable, every line ends with CR LF.
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const auto b = static_cast<unsigned char>(cp437[i]);
    if (b == '\r') {
      ASSERT_EQ(cp437.substr(i, 2), "\r\n");
      ++i;
      continue;
    }
    ASSERT_TRUE(b >= 0x20 && b != 0x7F) << "byte " << static_cast<int>(b) << " at " << i;
  }
  ASSERT_TRUE(cp437.ends_with("\r\n"));
}

// The values the layout reads come to it in the code page's characters, as the text does: a
// value whose form there is ASCII acts as that ASCII (and is shown so).
TEST(ReadableConverterTest, ValuesTheLayoutReadsAreInTheCodePage) {
  const struct {
    std::string_view page;
    std::string_view ascii;
  } kCases[] = {
      {"<ol type=\"\u2160\"><li>a<li>b</ol>", "<ol type=\"I\"><li>a<li>b</ol>"},
      {"<ol start=\"\uFF12\"><li>a</ol>", "<ol start=\"2\"><li>a</ol>"},
      {"<ol><li value=\"\uFF15\">a</ol>", "<ol><li value=\"5\">a</ol>"},
      {"<input type=\"\uFF43heckbox\">", "<input type=\"checkbox\">"},
      {"<input type=submit value=\"\uFB01le\">", "<input type=submit value=\"file\">"},
      {"<img alt=\"\uFB01le\">", "<img alt=\"file\">"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.page);
    const std::string page = "<meta charset=utf-8>" + std::string(c.page);
    const std::string ascii = "<meta charset=utf-8>" + std::string(c.ascii);
    EXPECT_EQ(Readable(page, ReadableText::kCp437), Readable(ascii, ReadableText::kCp437));
  }
}

TEST(ReadableConverterTest, LinesKeepToTheWidthInWhatIsWritten) {
  // Ellipses are one column in UTF-8 and three in code page 437: the layout counts the latter.
  std::string page = "<p>";
  for (int i = 0; i < 200; ++i) page += "wait\xE2\x80\xA6 ";
  page += "</p>";
  for (const float width : {30.0f, 45.5f, 70.0f}) {
    SCOPED_TRACE(width);
    const int most = ReadableConverter::LineCharacters(width);
    for (const ReadableText text : {ReadableText::kCp437, ReadableText::kUtf8}) {
      RecordingSink lines;
      lines.WriteLines(Readable(page, text, width));
      ASSERT_GT(lines.Lines().size(), 2u);
      for (const std::string& line : lines.Lines()) {
        const std::size_t columns =
            text == ReadableText::kCp437 ? line.size() : text::Utf8ToCp437(line).size();
        EXPECT_LE(columns, static_cast<std::size_t>(most)) << line;
      }
    }
  }
}

TEST(ReadableConverterTest, LinesBreakWhereTheyBreakInUtf8) {
  // Every character here is one the code page has: the same lines, byte for byte.
  std::string words = "<p>";
  for (int i = 0; i < 20; ++i) {
    words += "Donau&shy;dampf&shy;schiff&shy;fahrts&#x200B;kapit&auml;ns&shy;m&uuml;tzen ";
  }
  EXPECT_EQ(Readable(words, ReadableText::kCp437, 30),
            text::Utf8ToCp437(Readable(words, ReadableText::kUtf8, 30)));
  // Ideographs the code page lacks still break between them, with no hyphen added.
  std::string ideographs = "<p>";
  for (int i = 0; i < 100; ++i) ideographs += "\xE4\xB8\xAD\xE6\x96\x87";
  RecordingSink lines;
  lines.WriteLines(Readable(ideographs, ReadableText::kCp437, 30));
  ASSERT_GT(lines.Lines().size(), 1u);
  for (const std::string& line : lines.Lines()) {
    EXPECT_EQ(line, std::string(line.size(), '?'));
    EXPECT_LE(line.size(), 30u);
  }
}

TEST(ReadableConverterTest, TheWidthAsTheDefaultFitsALine) {
  const struct {
    float width;
    int characters;
  } rows[] = {
      {70.0f, 70},   {30.0f, 30}, {45.5f, 46},      {45.25f, 46},
      {250.0f, 250}, {29.0f, 30}, {1e30f, INT_MAX},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.width);
    EXPECT_EQ(ReadableConverter::LineCharacters(row.width), row.characters);
  }
}

const std::string kLinkedPage =
    "<!DOCTYPE html><html><head><meta charset=utf-8><title>Links</title>"
    "<base href=\"http://a/b/c/d;p?q\"><base href=\"http://elsewhere/\"></head><body>"
    "<p>Go <a href=\"g\">to g</a>, <a href=\"../x?y\">to x</a> or <a href=\"g\">g again</a>; "
    "<a href=\"#s\">here</a>, <a href=\"javascript:run()\">run</a>, "
    "<a href=\"/caf\xC3\xA9 cr\xC3\xA8me\">caf\xC3\xA9</a>.</p></body></html>";

TEST(ReadableConverterTest, LinksAreNumberedAndTheirTargetsListedAfterTheText) {
  const std::string expected =
      "Links\r\n\r\n"
      "Go to g[1], to x[2] or g again[1]; here, run, caf\xC3\xA9[3].\r\n\r\n"
      "References\r\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
      "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\r\n\r\n"
      " 1. http://a/b/c/g\r\n 2. http://a/b/x?y\r\n 3. http://a/caf%C3%A9%20cr%C3%A8me\r\n";
  EXPECT_EQ(ReadableWithLinks(kLinkedPage, ReadableText::kUtf8), expected);
  // In code page 437 the targets are the same ASCII; the text and the rule in the code page.
  EXPECT_EQ(ReadableWithLinks(kLinkedPage, ReadableText::kCp437), text::Utf8ToCp437(expected));
  // Without the list, none of it.
  const std::string plain = Readable(kLinkedPage, ReadableText::kUtf8);
  EXPECT_EQ(plain.find("[1]"), std::string::npos);
  EXPECT_EQ(plain.find("References"), std::string::npos);
}

TEST(ReadableConverterTest, LinksDoNotDependOnHowThePageIsCut) {
  for (const ReadableText text : {ReadableText::kCp437, ReadableText::kUtf8}) {
    const std::string whole = ReadableWithLinks(kLinkedPage, text);
    for (std::size_t piece = 1; piece <= 7; ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(ReadableWithLinks(kLinkedPage, text, piece), whole);
    }
  }
}

// A page in windows-1252 gives its targets as UTF-8, percent-encoded, as a URL takes them.
TEST(ReadableConverterTest, TargetsOutsideAsciiArePercentEncodedUtf8) {
  const std::string page = "<a href=\"/caf\xE9\">x</a>";
  for (const ReadableText text : {ReadableText::kCp437, ReadableText::kUtf8}) {
    EXPECT_NE(ReadableWithLinks(page, text).find("\r\n 1. /caf%C3%A9\r\n"), std::string::npos);
  }
}

TEST(ReadableConverterTest, ThePageIsDecodedAsUnicodeDecodesIt) {
  const std::string utf8_page = "<p>K\xC3\xB6ln \xE2\x94\x80 caf\xC3\xA9</p>";
  const std::string expected = Readable(utf8_page, ReadableText::kCp437);
  ASSERT_NE(expected.find("K\x94ln \xC4 caf\x82"), std::string::npos);
  // With its byte-order mark, which is no character of the text.
  EXPECT_EQ(Readable("\xEF\xBB\xBF" + utf8_page, ReadableText::kCp437), expected);
  EXPECT_EQ(Readable(Utf16Le(u"<p>K\u00F6ln \u2500 caf\u00E9</p>"), ReadableText::kCp437),
            expected);
  // Undeclared and not UTF-8: windows-1252.
  EXPECT_EQ(Readable("<p>K\xF6ln caf\xE9</p>", ReadableText::kCp437),
            Readable("<p>K\xC3\xB6ln caf\xC3\xA9</p>", ReadableText::kCp437));
}

}  // namespace
}  // namespace velmorin::readable
