#include "engine/unicode_line_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_harness.h"
#include "unicode_reference_converter.h"

namespace velmorin::engine {
namespace {

// A run of text longer than the piece the builder takes at once, with a character of three
// bytes across the end of that piece and the run ending right after it: the builder must read
// nothing past the run (the bytes lie in a buffer of their own size, for the sanitizer).
TEST(UnicodeLineBuilderTest, ACharacterAcrossTheEndOfAPieceIsTakenWhole) {
  const std::string text = std::string(1023, 'x') + "中";
  const std::unique_ptr<char[]> run(new char[text.size()]);
  text.copy(run.get(), text.size());
  testing::RecordingSink sink;
  UnicodeLineState state;
  UnicodeLineBuilder lines(state, LineWidth(2000), false, sink);
  lines.AppendUnchangedRun(run.get(), text.size());
  lines.Flush();
  lines.HandOverLines();
  EXPECT_EQ(sink.Raw(), text + "\r\n");
}

// Bytes of a character from a reference come one by one; it joins the text as a whole and,
// like any character from a reference, leaves the blank-line counter as it is.
TEST(UnicodeLineBuilderTest, ACharacterFromAReferenceComesAByteAtATime) {
  testing::RecordingSink sink;
  UnicodeLineState state;
  UnicodeLineBuilder lines(state, LineWidth(30), false, sink);
  lines.AppendTranslated('a');
  for (const char b : std::string("é")) lines.AppendDecoded(b);
  lines.Flush();
  EXPECT_EQ(state.line_ends_counter, 1);
  for (const char b : std::string("€")) lines.AppendDecoded(b);
  EXPECT_EQ(state.line_ends_counter, 1);  // a character of the text would have made it 2
  lines.ParagraphBreak();
  lines.HandOverLines();
  EXPECT_EQ(sink.Raw(), "aé\r\n€\r\n");
}

std::string Repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The text of a page as its plain model makes it, at a few widths, the page whole and in
// pieces.
void ExpectLinesOfThePlainModel(const std::string& text) {
  const std::string page = "<html><meta charset=utf-8>" + text + "<p>end";
  for (const double width : {30.0, 45.5, 70.0}) {
    SCOPED_TRACE(width);
    testing::UnicodeReferenceConverter model(width, false);
    model.Feed(page);
    const std::string expected = model.Finish();
    ASSERT_EQ(testing::ConvertUnicodeWithEngine(page, static_cast<float>(width), false), expected)
        << text;
    ASSERT_EQ(testing::ConvertUnicodeWithEngine(page, static_cast<float>(width), false, 5),
              expected)
        << text;
  }
}

// Words longer than the line, of letters of several bytes, as text and from references: where
// a cut falls next to a character that joins its neighbours (a mark, a joiner, a flag's half, a
// syllable's jamo) after a long run of plain ones, where a run of references holds a space, a
// dropped or zero-width character, or ends inside a character. The plain model measures every
// character; the builder takes runs at once and skips the cluster rules between plain ones.
TEST(UnicodeLineBuilderTest, LongWordsAreCutAsThePlainModelCutsThem) {
  struct Row {
    const char* name;
    std::string text;
  };
  std::vector<Row> rows;
  for (int k = 26; k <= 31; ++k) {
    const std::string letters = Repeated("é", k);
    rows.push_back({"a mark after plain letters", Repeated(letters + "e\u0301", 12)});
    rows.push_back({"flags after plain letters", Repeated(letters + "🇩🇪🇫🇷🇮", 12)});
    rows.push_back(
        {"a joined emoji after plain letters", Repeated(letters + "👩\u200D👩\u200D👧", 12)});
    rows.push_back({"jamo after plain letters", Repeated(letters + "\u1100\u1161\u11A8", 12)});
    rows.push_back({"a prepended sign after plain letters", Repeated(letters + "\u0600é", 12)});
    // (A mark, a consonant, a vowel, a virama and a consonant: only the letter right before
    // the virama, not the consonant before it, tells whether the last one joins.)
    rows.push_back(
        {"a virama after plain letters", Repeated(letters + "\u0301\u0915a\u094D\u0915", 12)});
    rows.push_back({"wide letters among plain ones", Repeated(letters + "日本", 12)});
    const std::string references = Repeated("&ouml;", k);
    rows.push_back({"a mark from a reference", Repeated(references + "&#x301;", 12)});
    rows.push_back({"a space from a reference", Repeated(references + "&#32;&#x3000;", 12)});
    rows.push_back({"a dropped character from a reference", Repeated(references + "&#x7F;", 12)});
    rows.push_back(
        {"marks beyond the run kept", Repeated(references + Repeated("&#x301;", 40), 4)});
    rows.push_back({"references and text", Repeated(references + "x&hellip;ö", 12)});
  }
  rows.push_back({"characters of three bytes across the run's pieces", Repeated("&hellip;", 400)});
  rows.push_back({"characters of two, three and four bytes",
                  Repeated("&ouml;&hellip;&#x1F600;&#x1F1E9;&#x1F1EA;", 100)});
  rows.push_back({"flags only, an odd number", "🇮" + Repeated("🇩🇪", 100)});
  rows.push_back({"emoji with a skin tone", Repeated("👋🏽", 100)});
  rows.push_back(
      {"a joined emoji from references", Repeated("&#x1F600;&#x1F469;&#x200D;&#x1F467;", 100)});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectLinesOfThePlainModel(row.text);
  }
}

// Lines of letters of several bytes and spaces, the spaces at every column of the window a
// line is cut in: the builder measures the letters of the window one by one, skipping the
// search for ASCII between them.
TEST(UnicodeLineBuilderTest, LinesOfLettersBreakAtTheSpacesOfThePlainModel) {
  struct Row {
    const char* name;
    std::string text;
  };
  std::vector<Row> rows;
  for (int k = 1; k <= 12; ++k) {
    rows.push_back({"letters of two bytes", Repeated(Repeated("ж", k) + " ", 40)});
    rows.push_back({"wide letters", Repeated(Repeated("日", k) + " ", 40)});
    rows.push_back({"ASCII, letters and two spaces", Repeated("ab" + Repeated("ö", k) + "  ", 40)});
    rows.push_back({"letters, a mark and ASCII", Repeated(Repeated("é", k) + "e\u0301x ", 40)});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectLinesOfThePlainModel(row.text);
  }
}

}  // namespace
}  // namespace velmorin::engine
