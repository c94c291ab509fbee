// The /Unicode conversion, whole pages through the engine: references, characters, widths
// and breaks, and pages in each kind of encoding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_harness.h"

namespace velmorin::engine {
namespace {

using Lines = std::vector<std::string>;
using testing::ConvertUnicodeToLines;

// One case of a table: the body follows "<html>" in CheckRows, and the expected lines stand
// without the CR LF that the whole-text helper gives.
struct Row {
  const char* name;
  std::string body;  // after "<html>"
  Lines expected;
};

// Runs each row as a page of its own, with centring on. EXPECT lets the remaining rows run after a
// mismatch, and the trace tells which row failed. The default width of 30 columns is what the
// numbers in the width tests are worked out for.
void CheckRows(const std::vector<Row>& rows, float width = 30) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ConvertUnicodeToLines("<html>" + row.body, width, true), row.expected);
  }
}

// The rows fix where a reference ends and what its number means. "&notit;" takes the legacy name
// "not" and leaves "it;" as text, while "&#65" needs no ";" at all. Numbers from 0x80 to 0x9F go
// through Windows-1252: 0x80 gives "€", 150 (0x96) gives "–", and 0x81, which has no character
// there, leaves nothing. In "&ea<b>cute;" the tag ends the attempt, so both halves stay literal
// text.
TEST(UnicodeConversionTest, CharacterReferences) {
  CheckRows({
      {"named, with their \";\"", "caf&eacute; &amp; cr&egrave;me", {"café & crème"}},
      {"a legacy name without \";\"", "&copy 2024 &AMP &lt;", {"© 2024 & <"}},
      {"a name HTML knows only with \";\" stays text", "&hellip &hellip;", {"&hellip …"}},
      {"the longest name wins", "&notit; &notin;", {"¬it; ∉"}},
      {"a name for two characters", "&NotEqualTilde;", {"≂̸"}},
      {"an unknown name stays text", "&unknown; &", {"&unknown; &"}},
      {"an \"&\" that begins no reference is a character",
       "AT&T is; fine, a & b",
       {"AT&T is; fine, a & b"}},
      {"decimal and hexadecimal", "&#233;&#xE9;&#XE9;&#65", {"éééA"}},
      {"0, a surrogate and values beyond Unicode",
       "&#0;&#xD800;&#x110000;&#99999999999999999999;",
       {"\uFFFD\uFFFD\uFFFD\uFFFD"}},
      {"the C1 range reads as Windows-1252", "&#x80;&#150;&#x81;", {"€–"}},
      {"no digits: text", "&#; &#x; &#q", {"&#; &#x; &#q"}},
      {"a decoded \"<\" opens no tag", "&lt;p&gt;x", {"<p>x"}},
      {"a decoded tab is a space, a decoded control is dropped", "a&#9;b&#1;c", {"a bc"}},
      {"no-break space", "x&nbsp;y", {"x\u00A0y"}},
      {"a reference cut by a tag", "&ea<b>cute;", {"&eacute;"}},
  });
}

// "&nGt;" (5 bytes) stands for two characters of three bytes each: the steps it makes are
// more than twice its length. A page of nothing else must still be converted whole.
TEST(UnicodeConversionTest, ReferencesLongerInTheirCharactersThanInThePage) {
  std::string page = "<html>", expected;
  // 30000 references are 150000 bytes of page and 180000 bytes of text. With a step before each
  // decoded byte, one reference of 5 bytes makes 12 bytes of steps.
  for (int i = 0; i < 30000; ++i) page += "&nGt;";
  for (int i = 0; i < 30000; ++i) expected += "\u226B\u20D2";
  // The huge width keeps all the text on one line, so the single CR LF at the end is the one
  // difference from the plain repetition.
  const std::string text = testing::ConvertUnicodeWithEngine(page, 1e9f, false);
  EXPECT_EQ(text, expected + "\r\n");
  // Pieces of 3 bytes split each 5-byte reference at least once, so a name begun in one piece must
  // be finished in a later one.
  EXPECT_EQ(testing::ConvertUnicodeWithEngine(page, 1e9f, false, 3), text);
}

TEST(UnicodeConversionTest, CharactersKeptDroppedAndMadeSpaces) {
  // Literals are broken after a hex escape because a following "b" or "c" is itself a hex digit
  // and would be read into the escape. The row with 0xFF declares UTF-8: undeclared, the invalid
  // byte would make the page Windows-1252 and the byte a letter rather than U+FFFD.
  CheckRows({
      {"a tab is a space", "one\ttwo", {"one two"}},
      {"CR LF is one line end", "one\r\ntwo", {"one two"}},
      {"backquote and bar are kept", "a`b|c", {"a`b|c"}},
      {"ASCII controls and DEL are dropped",
       "a\x7F\x01\x1B"
       "b",
       {"ab"}},
      {"a C1 control is dropped",
       "a\xC2\x81"
       "b",
       {"ab"}},
      {"other white space is a space",
       "a\xE2\x80\x83"
       "b\xE3\x80\x80"
       "c",
       {"a b c"}},
      {"an invalid byte of UTF-8 is U+FFFD",
       "<meta charset=utf-8>a\xFF"
       "b",
       {"a\uFFFDb"}},
  });
}

// Every printable ASCII byte but the mark-up's own is text, whatever the default conversion's
// alphabet translates or drops: runs of each, long enough to cross the blocks the stops are
// marked in, come out whole.
TEST(UnicodeConversionTest, EveryPrintableAsciiByteIsKept) {
  std::string text;
  for (int b = '!'; b <= '~'; ++b) {
    // These three would open or close a tag or might begin a reference, so they can't stand in the
    // expected text as they are.
    if (b == '<' || b == '>' || b == '&') continue;
    // Codes divisible by 7, such as "#" (35) and "~" (126), get the long runs of 70; the others
    // get 3, so short runs with quick changes are tried too.
    text.append(b % 7 == 0 ? 70 : 3, static_cast<char>(b));
  }
  EXPECT_EQ(testing::ConvertUnicodeWithEngine("<html>" + text, 1e9f, false), text + "\r\n");
}

// At width 30 a word too long for the line keeps at most 27 columns before its hyphen. Letters of
// one column fill all 27, leaving 4 of 31; Han characters stop at 13 (26 columns), since a 14th
// would make 28. After 26 "x" the first half of a flag would still fit, yet the cut falls before
// the flag. Centring halves the free columns: "中文" takes 4, so (30 - 4) / 2 = 13 spaces, where
// counting its 6 bytes would give 12.
TEST(UnicodeConversionTest, WidthsAndBreaks) {
  const std::string han = "中";  // two columns
  std::string sixteen, fifteen;
  for (int i = 0; i < 16; ++i) sixteen += han;
  for (int i = 0; i < 15; ++i) fifteen += han;
  std::string clusters;  // 31 letters with a combining acute accent: 31 columns
  for (int i = 0; i < 31; ++i) clusters += "e\u0301";
  std::string first27, last4;
  for (int i = 0; i < 27; ++i) first27 += "e\u0301";
  for (int i = 0; i < 4; ++i) last4 += "e\u0301";
  std::string thirteen, three;
  for (int i = 0; i < 13; ++i) thirteen += han;
  for (int i = 0; i < 3; ++i) three += han;
  const std::string twenty(20, 'x');
  CheckRows({
      {"30 columns of wide characters fit", fifteen, {fifteen}},
      {"32 columns are cut with a hyphen after 26", sixteen, {thirteen + "-", three}},
      {"combining marks take no column and stay with their letter",
       clusters,
       {first27 + "-", last4}},
      {"a hyphen cut never splits a flag (two characters of one column each)",
       std::string(26, 'x') + "🇫🇷yyyyy",
       {std::string(26, 'x') + "-", "🇫🇷yyyyy"}},
      {"a no-break space never breaks", twenty + " yyyyy\u00A0zzzzz", {twenty, "yyyyy\u00A0zzzzz"}},
      {"a space does", twenty + " yyyyy zzzzz", {twenty + " yyyyy", "zzzzz"}},
      {"centring counts columns", "<center>中文</center>", {std::string(13, ' ') + "中文"}},
      {"an emoji takes two columns", "<center>😀</center>", {std::string(14, ' ') + "😀"}},
  });
}

// The page is "<html>" and the text, both in the page's encoding.
TEST(UnicodeConversionTest, PagesInEachEncoding) {
  // Writes the byte-order mark, then two bytes for each code unit, so "😀" becomes a surrogate pair
  // of four bytes.
  const auto utf16 = [](std::u16string_view text, bool big_endian) {
    std::string page = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      // The braces make a string of the two bytes, zero bytes included; parentheses would take the
      // first as a count.
      page += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return page;
  };
  // Several rows would read differently if the wrong rule won. The 0xE9 after 70000 bytes of
  // comment turns even the Greek before it into Windows-1252, so no text may be settled before the
  // page has been seen that far. Under the Latin-1 declaration C3 A9 reads "Ã©", not "é".
  const struct {
    const char* name;
    std::string page;
    Lines expected;
  } rows[] = {
      {"UTF-8, declared", "<meta charset=\"utf-8\"><html>Ελλάδα don’t", {"Ελλάδα don’t"}},
      {"UTF-8, undeclared and valid", "<html>Ελλάδα", {"Ελλάδα"}},
      {"undeclared, with one byte not UTF-8 far into the page: Windows-1252",
       "<html>Ελλάδα<!--" + std::string(70000, 'x') + "-->caf\xE9",
       {"Î•Î»Î»Î¬Î´Î±café"}},
      {"UTF-16LE with its mark", utf16(u"<html>Ελλάδα 😀", false), {"Ελλάδα 😀"}},
      {"UTF-16BE with its mark", utf16(u"<html>Ελλάδα 😀", true), {"Ελλάδα 😀"}},
      {"Windows-1252, undeclared, with smart quotes",
       "<html>\x93quoted\x94 \x96 caf\xE9",
       {"“quoted” – café"}},
      {"declared Latin-1 is Windows-1252, even where the bytes are valid UTF-8",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; "
       "charset=ISO-8859-1\"><html>caf\xC3\xA9 \x80",
       {"cafÃ© €"}},
      {"KOI8-R, through the C library",
       "<meta charset=koi8-r><html>\xF0\xD2\xC9\xD7\xC5\xD4",
       {"Привет"}},
      {"an unknown label falls back to the guess",
       "<meta charset=\"no-such\"><html>café \xE2\x80\x94",
       {"café —"}},
      {"the byte-order mark wins over a declaration",
       "\xEF\xBB\xBF<meta charset=windows-1252><html>café",
       {"café"}},
  };
  for (const auto& row : rows) {
    // CheckRows can't serve here: it would put an ASCII "<html>" in front, and a byte-order mark
    // would no longer come first.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ConvertUnicodeToLines(row.page, 30, true), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::engine
