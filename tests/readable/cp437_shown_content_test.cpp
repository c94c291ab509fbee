/*
 * Checks how Cp437ShownContent rewrites shown content on its way to the layout: text and some
 * attribute values are reduced to characters of code page 437 but stay UTF-8. RecordedContent
 * takes the layout's place and records the calls as strings, together with the addresses of the
 * text and attributes it was given. Comparing those addresses with the caller's own proves that
 * input needing no change is handed on uncopied.
 */
#include "engine/readable/cp437_shown_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorin::readable {
namespace {

// The content as the layout is given it, one line per call.
class RecordedContent final : public ShownContentSink {
 public:
  void Open(const OpenElement& element) override {
    log += "open " + std::string(element.name);
    for (const Attribute& attribute : element.attributes) {
      log += " " + std::string(attribute.name) + "=" + std::string(attribute.value);
    }
    log += element.foreign ? " foreign\n" : "\n";
    // Equals the caller's array when the element came through with its attributes as they were; a
    // rebuilt list would lie elsewhere.
    opened = element.attributes.data();
  }
  void Close(Element element) override {
    log += "close " + std::to_string(static_cast<int>(element)) + "\n";
  }
  void Text(std::string_view utf8) override {
    // Kept apart from the log, without a mark between calls, so that text compares equal however
    // it was cut.
    text += utf8;
    last_text = utf8.data();
  }
  void End() override { log += "end\n"; }
  void BaseAddress(std::string_view href) override { log += "base " + std::string(href) + "\n"; }

  std::string log;
  std::string text;
  const char* last_text = nullptr;
  const Attribute* opened = nullptr;
};

struct Row {
  const char* name;
  std::string input;
  std::string shown;  // UTF-8
};

// Characters are converted one by one. A combining mark is therefore dropped even where a composed
// letter exists: o and U+0308 give o, not ö. Each ideograph becomes '?' with a zero width space
// after it, while 「 has the space before it, which is why two of them meet in the middle of that
// row. The bullet turns into ∙, which the code page has, and a broken sequence such as E2 82 gives
// one '?', not one for each byte.
const Row kRows[] = {
    {"ASCII", "Plain text, 100% ASCII: <&> ~", "Plain text, 100% ASCII: <&> ~"},
    {"white space the layout collapses", "a\tb\nc\fd\re", "a\tb\nc\fd\re"},
    {"other control characters go",
     "a\x01"
     "b\x1B[2Jc\x7F"
     "d",
     "ab[2Jcd"},
    {"a ligature", "ﬁne", "fine"},
    {"a letter the code page lacks", "Erdős", "Erdos"},
    {"an ellipsis", "wait…", "wait..."},
    {"box drawing stays", "┌─┐│└┘═║", "┌─┐│└┘═║"},
    {"letters the code page has stay", "Köln Ça π ½", "Köln Ça π ½"},
    {"a character with no form", "ok \U0001D11E", "ok ?"},
    {"ideographs keep their breaks", "中文。「字」", "?\u200B?\u200B?\u200B\u200B??\u200B?\u200B"},
    {"combining marks go", "e\u0301te\u0301", "ete"},
    {"a mark on a letter the code page has stays off it", "o\u0308", "o"},
    {"curly quotes", "“don’t”", "\"don't\""},
    {"invisible characters go", "zero\u200Dwidth\uFEFF\u2060joiners", "zerowidthjoiners"},
    {"where a word may break stays", "soft\u00ADhy\u200Bphen", "soft\u00ADhy\u200Bphen"},
    {"the no-break space stays", "1\u00A0000", "1\u00A0000"},
    {"the bullet is a code page character", "• item", "∙ item"},
    {"a glyph of a control byte is no form", "→ ♪", "? ?"},
    {"an emoji", "ok \U0001F600", "ok ?"},
    {"not UTF-8 is no form",
     "a\xFF"
     "b\xE2\x82"
     "c",
     "a?b?c"},
};

TEST(Cp437ShownContentTest, TextComesAsCodePageCharacters) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    RecordedContent recorded;
    Cp437ShownContent content(recorded);
    content.Text(row.input);
    EXPECT_EQ(recorded.text, row.shown);
    // Cut between every two characters, the same.
    RecordedContent pieces;
    Cp437ShownContent cut(pieces);
    for (std::size_t i = 0; i < row.input.size();) {
      std::size_t length = 1;
      // Bytes of the form 10xxxxxx continue a character, so they stay with the byte that leads
      // them: ﬁ goes over as one piece of three bytes. A stray FF does not match and forms a piece
      // of its own.
      while (i + length < row.input.size() &&
             (static_cast<unsigned char>(row.input[i + length]) & 0xC0) == 0x80) {
        ++length;
      }
      cut.Text(std::string_view(row.input).substr(i, length));
      i += length;
    }
    EXPECT_EQ(pieces.text, row.shown);
  }
}

TEST(Cp437ShownContentTest, TextThatNeedsNoChangeIsNotCopied) {
  RecordedContent recorded;
  Cp437ShownContent content(recorded);
  const std::string text = "line one\nline two\twith a tab";
  content.Text(text);
  EXPECT_EQ(recorded.last_text, text.data());
}

// Each ASCII byte at each place of a run, among bytes that need no change: it alone decides
// whether the run is handed on as it came.
TEST(Cp437ShownContentTest, EachAsciiByteAnywhereInARun) {
  for (const char filler : {'x', '\n', '~', '\t', ' '}) {
    for (int b = 0; b < 0x80; ++b) {
      // The vertical tab, 0x0B, lies between the kept '\n' and '\f' but is dropped like the other
      // control characters, so a plain range from '\t' to '\r' would be wrong here.
      const bool kept = (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\f' || b == '\r';
      // Places 0 to 16 cover two full groups of eight bytes and the first byte after them, so a
      // check that works on several bytes at once is tried at each offset and in the remainder.
      for (std::size_t at = 0; at < 17; ++at) {
        std::string text(20, filler);
        text[at] = static_cast<char>(b);
        RecordedContent recorded;
        Cp437ShownContent content(recorded);
        content.Text(text);
        if (kept) {
          // ASSERT ends the test at the first mismatch; with 5 fillers, 128 bytes and 17 places, a
          // broken rule could otherwise print thousands of failures.
          ASSERT_EQ(recorded.last_text, text.data()) << b << " at " << at;
        } else {
          std::string without = text;
          without.erase(at, 1);
          ASSERT_EQ(recorded.text, without) << b << " at " << at;
        }
      }
    }
  }
}

TEST(Cp437ShownContentTest, AttributeValuesComeAsCodePageCharacters) {
  RecordedContent recorded;
  Cp437ShownContent content(recorded);
  // A value the layout never reads is no reason to copy: "title" comes as it is.
  const Attribute plain[] = {{"alt", "a photo"}, {"width", "40"}, {"title", "中"}};
  content.Open({Element::kImage, "img", plain, false});
  EXPECT_EQ(recorded.opened, plain);
  // Values of alt, value, align, type and start are converted, so the fullwidth ｃ in align becomes
  // a plain c and "center" can be recognized. The values of title and class stay as they are even
  // though this element's list has to change.
  const Attribute shown[] = {{"alt", "Erdős…"}, {"value", "ﬁle"},     {"src", "a.png"},
                             {"title", "中"},   {"align", "ｃenter"}, {"type", "Ⅰ"},
                             {"start", "２"},   {"class", "é"}};
  content.Open({Element::kImage, "img", shown, true});
  // Closed twice to show that each Close is passed on as it comes, with no matching against the
  // elements opened.
  content.Close(Element::kImage);
  content.Close(Element::kImage);
  content.End();
  EXPECT_EQ(recorded.log,
            "open img alt=a photo width=40 title=中\n"
            "open img alt=Erdos... value=file src=a.png title=中 align=center type=I start=2 "
            "class=é foreign\n"
            "close " +
                std::to_string(static_cast<int>(Element::kImage)) + "\n" + "close " +
                std::to_string(static_cast<int>(Element::kImage)) + "\nend\n");
}

// A base address is a URL, not text: it comes as it is, its bytes outside ASCII too, and so
// does an href (the layout percent-encodes both).
TEST(Cp437ShownContentTest, AddressesComeAsTheyAre) {
  RecordedContent recorded;
  Cp437ShownContent content(recorded);
  // E4 B8 AD is 中, which in text would become '?' and a zero width space; in an address that would
  // name another resource.
  content.BaseAddress("http://\xC3\xA9.example/\xE4\xB8\xAD/");
  const Attribute link[] = {{"href", "caf\xC3\xA9"}};
  content.Open({Element::kAnchor, "a", link, false});
  EXPECT_EQ(recorded.opened, link);
  EXPECT_EQ(recorded.log, "base http://\xC3\xA9.example/\xE4\xB8\xAD/\nopen a href=caf\xC3\xA9\n");
}

}  // namespace
}  // namespace velmorin::readable
