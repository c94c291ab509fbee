#include "engine/readable/line_breaker.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "readable/element_stream.h"

namespace velmorin::readable {
namespace {

using Lines = std::vector<std::string>;

// The plain model for ASCII text: the words apart by single spaces, as many on a line as fit,
// a word longer than the line cut after width - 3 letters with a hyphen.
Lines ModelLines(std::string_view text, int width) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  Lines lines;
  std::string line;
  const auto w = static_cast<std::size_t>(width);
  for (std::string rest : words) {
    if (!line.empty() && line.size() + 1 + rest.size() <= w) {
      line += ' ' + rest;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    while (rest.size() > w) {
      lines.push_back(rest.substr(0, w - 3) + "-");
      rest.erase(0, w - 3);
    }
    line = rest;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

Lines Break(const std::vector<std::string_view>& pieces, int width) {
  testing::LineCollector collector;
  LayoutLines lines(width, collector);
  LineBreaker breaker(lines, width);
  for (const std::string_view piece : pieces) breaker.Text(piece);
  breaker.Finish();
  return collector.Lines();
}

// Random ASCII text of every white space shape (single and doubled spaces, line feeds, tabs,
// runs at the ends), words short and longer than the line, cut into random pieces: the same
// lines as the model whatever the cuts.
TEST(LineBreakerTest, AsciiTextAsThePlainModelWrapsIt) {
  std::mt19937 random(24);
  constexpr std::string_view kWhite[] = {" ", " ", " ", "\n", "  ", "\t", " \n ", "\r\n"};
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const int width = 10 + static_cast<int>(random() % 60);
    std::string text;
    const int words = static_cast<int>(random() % 60);
    for (int i = 0; i < words; ++i) {
      if (random() % 3 == 0) text += kWhite[random() % std::size(kWhite)];
      const std::size_t length = random() % 20 == 0 ? random() % 150 + 1 : random() % 9 + 1;
      for (std::size_t k = 0; k < length; ++k) text += static_cast<char>('!' + random() % 94);
      text += kWhite[random() % std::size(kWhite)];
    }
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t n = std::min<std::size_t>(text.size() - at, random() % 40 + 1);
      pieces.push_back(std::string_view(text).substr(at, n));
      at += n;
    }
    const Lines expected = ModelLines(text, width);
    EXPECT_EQ(Break({text}, width), expected);
    EXPECT_EQ(Break(pieces, width), expected);
  }
}

struct BreakerCase {
  std::string_view name;
  int width;
  int indent;
  std::string_view marker;
  bool centred;
  std::string_view text;
  Lines expected;
};

// A mark after white space joins no letter across it, wherever the text is cut: the space
// before it stays (it was kept only where the space came in a piece of its own).
TEST(LineBreakerTest, AMarkAfterASpaceKeepsTheSpaceWhereverTheTextIsCut) {
  const std::string_view text = "e \xCD\x9E x";  // U+035E, a combining mark
  const Lines whole = Break({text}, 30);
  EXPECT_EQ(whole, (Lines{"e \xCD\x9E x"}));
  for (std::size_t cut = 1; cut < text.size(); ++cut) {
    if (cut == 3) continue;  // inside the mark: text comes cut between characters
    SCOPED_TRACE(cut);
    EXPECT_EQ(Break({text.substr(0, cut), text.substr(cut)}, 30), whole);
  }
}

// A space the layout adds (between a cell's blocks, around a row's separator) is white space
// as the text's own is: a mark after it joins nothing before it.
TEST(LineBreakerTest, AMarkAfterAnAddedSpaceKeepsTheSpace) {
  testing::LineCollector collector;
  LayoutLines lines(30, collector);
  LineBreaker breaker(lines, 30);
  breaker.Text("a");
  breaker.Space();
  breaker.Text("\xCD\x9E");
  breaker.Glued("|");
  breaker.Space();
  breaker.Text("\xCD\x9E");
  breaker.Finish();
  EXPECT_EQ(collector.Lines(), (Lines{"a \xCD\x9E| \xCD\x9E"}));
}

TEST(LineBreakerTest, IndentsMarkersAndCentring) {
  const std::vector<BreakerCase> cases = {
      {"an indent on every line",
       14,
       4,
       "",
       false,
       "one two three four",
       {"    one two", "    three four"}},
      {"a marker before the first line only",
       14,
       4,
       "*",
       false,
       "one two three four",
       {"  * one two", "    three four"}},
      {"a marker wider than the indent pushes the first line",
       14,
       2,
       "10.",
       false,
       "one two three",
       {"10. one two", "  three"}},
      {"centred lines",
       20,
       0,
       "",
       true,
       "one two three four five six",
       {" one two three four", "      five six"}},
      {"a centred indented line loses its indent", 20, 4, "", true, "ab", {"         ab"}},
      {"white space only writes nothing", 20, 4, "*", false, " \n\t ", {}},
  };
  for (const BreakerCase& row : cases) {
    SCOPED_TRACE(row.name);
    testing::LineCollector collector;
    LayoutLines lines(row.width, collector);
    LineBreaker breaker(lines, row.width);
    breaker.SetIndent(row.indent);
    breaker.SetCentred(row.centred);
    if (!row.marker.empty()) breaker.SetMarker(row.marker, static_cast<int>(row.marker.size()));
    breaker.Text(row.text);
    breaker.Finish();
    EXPECT_EQ(collector.Lines(), row.expected);
  }
}

// Controls glue to the words around them as one word, and their brackets drop the white space
// inside them.
TEST(LineBreakerTest, GluedControls) {
  testing::LineCollector collector;
  LayoutLines lines(30, collector);
  LineBreaker breaker(lines, 30);
  breaker.Text("a ");
  breaker.Glued("[X]");
  breaker.Text(" b ");
  breaker.Glued("[", LineBreaker::Glue::kOpening);
  breaker.Text("  two words  ");
  breaker.Glued("]", LineBreaker::Glue::kClosing);
  breaker.Text("c");
  breaker.Finish();
  EXPECT_EQ(collector.Lines(), (Lines{"a [X] b [two words]c"}));
}

// A suffix sticks to the word before it: it moves to the next line with it, and a space after
// the word stands after the suffix.
TEST(LineBreakerTest, SuffixesStickToTheWordBefore) {
  const struct {
    const char* name;
    int width;
    std::vector<std::pair<const char*, bool>> pieces;  // text, or a suffix where true
    Lines expected;
  } rows[] = {
      {"glued", 30, {{"a link", false}, {"[1]", true}, {" b", false}}, {"a link[1] b"}},
      {"the space after the word",
       30,
       {{"a link ", false}, {"[1]", true}, {"b", false}},
       {"a link[1] b"}},
      {"it moves with the word",
       12,
       {{"aaaa bbbb cc", false}, {"[12]", true}, {" d", false}},
       {"aaaa bbbb", "cc[12] d"}},
      {"after closing punctuation",
       12,
       {{"aaaa bbbb c.", false}, {"[1]", true}},
       {"aaaa bbbb", "c.[1]"}},
      {"alone", 30, {{"[1]", true}, {" a", false}}, {"[1] a"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    testing::LineCollector collector;
    LayoutLines lines(row.width, collector);
    LineBreaker breaker(lines, row.width);
    for (const auto& [text, suffix] : row.pieces) {
      if (suffix) {
        breaker.Glued(text, LineBreaker::Glue::kSuffix);
      } else {
        breaker.Text(text);
      }
    }
    breaker.Finish();
    EXPECT_EQ(collector.Lines(), row.expected);
  }
}

// A word longer than the line is cut between clusters, width - 3 columns in, whether its bytes
// near the cut are plain ASCII or a mark, a letter of two bytes: whole and fed a character at
// a time (so that the short pieces take their own way in).
TEST(LineBreakerTest, LongWordsAreCutBetweenClusters) {
  struct Row {
    std::string_view name;
    std::string_view text;
    Lines expected;
  };
  const Row rows[] = {
      {"ascii", "abcdefghijklmnop", {"abcdefg-", "hijklmnop"}},
      {"a mark on the last letter kept", "abcdefg\u0301hijk", {"abcdefg\u0301-", "hijk"}},
      {"a mark on the first letter cut off", "abcdefgh\u0301ijk", {"abcdefg-", "h\u0301ijk"}},
      {"two marks after the cut", "abcdefgh\u0301\u0301ijk", {"abcdefg-", "h\u0301\u0301ijk"}},
      {"a letter of two bytes before the cut", "ab\u00E9cdefghij", {"ab\u00E9cdef-", "ghij"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Break({row.text}, 10), row.expected);
    std::vector<std::string_view> characters;
    for (std::size_t at = 0; at < row.text.size();) {
      std::size_t n = 1;
      while (at + n < row.text.size() &&
             (static_cast<unsigned char>(row.text[at + n]) & 0xC0) == 0x80)
        ++n;
      characters.push_back(row.text.substr(at, n));
      at += n;
    }
    EXPECT_EQ(Break(characters, 10), row.expected);
  }
}

// Combining marks beyond the bound in a row are dropped, so a line stays bounded in bytes.
TEST(LineBreakerTest, ZeroWidthRunsAreBounded) {
  testing::LineCollector collector;
  LayoutLines lines(30, collector);
  LineBreaker breaker(lines, 30);
  std::string marks;
  for (int i = 0; i < 1000; ++i) marks += "\u0301";
  breaker.Text("e");
  breaker.Text(marks);
  breaker.Finish();
  ASSERT_EQ(collector.Lines().size(), 1u);
  EXPECT_EQ(collector.Lines()[0].size(), 1 + 2 * LineBreaker::kMaxZeroWidthRun);
}

// A mark after white space begins a word with the space before it kept, whether the space
// came in the same piece as the word before it or apart.
TEST(LineBreakerTest, AMarkAfterASpaceDoesNotDependOnTheCut) {
  const std::string text = "ab cd\r\u035Dxy";
  const Lines expected = {"ab cd \u035Dxy"};
  EXPECT_EQ(Break({text}, 30), expected);
  for (std::size_t cut = 1; cut < text.size(); ++cut) {
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) continue;
    SCOPED_TRACE(cut);
    EXPECT_EQ(
        Break({std::string_view(text).substr(0, cut), std::string_view(text).substr(cut)}, 30),
        expected);
  }
}

}  // namespace
}  // namespace velmorin::readable
