/*
 * Checks the decoders MakeDecoder returns, which turn page bytes into UTF-8 and hand it to a sink.
 * Bytes may arrive in pieces, so a decoder has to carry an unfinished character from one Decode to
 * the next, and Finish turns what is still incomplete into U+FFFD. For that reason most tables go
 * through DecodeAtEverySplit, which compares the uncut result with that of each possible cut.
 * Malformed input is replaced, not refused; only an unknown converter name gives no decoder.
 */
#include "text/text_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "decoder_harness.h"

namespace velmorin::text {
namespace {

using testing::DecodeAtEverySplit;
using Kind = PageEncoding::Kind;

// A std::string built from a bare literal stops at the first zero byte, so rows that contain one
// pass their length.
struct Row {
  const char* name;
  std::string bytes;
  std::string expected;  // UTF-8
};

// If a cut changes the result, the harness returns a note with the position instead of the text,
// and that note appears as the actual value of the failure.
void CheckRows(const PageEncoding& encoding, std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecodeAtEverySplit(encoding, row.bytes), row.expected);
  }
}

constexpr const char* kFffd = "\xEF\xBF\xBD";

// One U+FFFD stands for the longest stretch that could still have begun a valid character. F0 9F
// 98 at the end is such a stretch and gives one; in E0 80 AF the 80 cannot follow E0, so the three
// bytes give one each.
TEST(TextDecoderTest, Utf8ReplacesEachMaximalInvalidSubpart) {
  const std::string r = kFffd;
  CheckRows({Kind::kUtf8, {}},
            {
                {"valid text of every length", "a\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80z", "aé—😀z"},
                {"a lone continuation byte", "a\x80z", "a" + r + "z"},
                {"bytes that begin nothing", "\xC0\xC1\xF5\xFF", r + r + r + r},
                {"a sequence cut short, then ASCII", "\xE2\x80z", r + "z"},
                {"a sequence cut short at the end", "ab\xF0\x9F\x98", "ab" + r},
                {"an overlong form", "\xE0\x80\xAF", r + r + r},
                {"a surrogate", "\xED\xA0\x80", r + r + r},
                {"beyond U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
                {"a lead byte cut by another lead", "\xC3\xC3\xA9", r + "é"},
            });
}

TEST(TextDecoderTest, Utf8HandsOnValidTextWithoutTellingOfReplacement) {
  const auto decoder = MakeDecoder({Kind::kUtf8, {}});
  testing::CollectingSink sink;
  decoder->Decode("caf\xC3\xA9", sink);
  decoder->Finish(sink);
  EXPECT_FALSE(decoder->Replaced());
  // FF cannot begin a character, so the flag is set at once, without waiting for Finish. The
  // earlier check had to come first, as both use the same decoder.
  decoder->Decode("\xFF", sink);
  EXPECT_TRUE(decoder->Replaced());
}

// The pair 3D D8 00 DE is D83D DE00 in little-endian order, which is U+1F600. A surrogate without
// its partner costs one U+FFFD and the next unit is kept. Some literals are cut in two because a
// hex escape would otherwise swallow a following A.
TEST(TextDecoderTest, Utf16InBothByteOrders) {
  const std::string r = kFffd;
  CheckRows({Kind::kUtf16Le, {}},
            {
                {"letters and a surrogate pair", std::string("A\0\xE9\0=\xD8\0\xDE", 8), "Aé😀"},
                {"a lone high surrogate",
                 std::string("=\xD8"
                             "A\0",
                             4),
                 r + "A"},
                {"a lone low surrogate",
                 std::string("\0\xDE"
                             "A\0",
                             4),
                 r + "A"},
                {"an odd last byte", std::string("A\0B", 3), "A" + r},
            });
  CheckRows({Kind::kUtf16Be, {}},
            {
                {"letters and a surrogate pair", std::string("\0A\0\xE9\xD8=\xDE\0", 8), "Aé😀"},
            });
}

// From 0x80 to 0x9F the bytes need a table: 0x80 is the euro sign. From 0xA0 up the byte is the
// code point itself, so 0xE9 is U+00E9.
TEST(TextDecoderTest, Windows1252) {
  CheckRows({Kind::kWindows1252, {}},
            {
                {"smart quotes, dashes, the euro", "\x93q\x94 \x96\x97 \x80", "“q” –— €"},
                {"Latin-1 letters", "caf\xE9 \xFC\xDF", "café üß"},
                {"the five bytes without a letter are C1 controls", "\x81\x8D\x8F\x90\x9D",
                 "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
            });
}

TEST(TextDecoderTest, OtherEncodingsThroughTheConverter) {
  const std::string r = kFffd;
  CheckRows({Kind::kConverter, "KOI8-R"}, {{"Cyrillic", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"}});
  // Two-byte characters cut at every place; a byte that begins none becomes U+FFFD.
  CheckRows({Kind::kConverter, "WINDOWS-31J"},
            {
                {"Japanese", "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
                {"an invalid byte",
                 "a\xFF"
                 "b",
                 "a" + r + "b"},
                {"a character cut at the end", "a\x93", "a" + r},
                {"a lead byte before one that cannot follow it", "\x81 b", r + " b"},
            });
  // An unknown name gives null, which callers have to test for before they decode.
  EXPECT_EQ(MakeDecoder({Kind::kConverter, "NO-SUCH-ENCODING"}), nullptr);
}

// One page of each kind of encoding the converter reads, by the name the labels give it:
// the C library's converter on POSIX, the code pages on Windows read the same.
TEST(TextDecoderTest, EachKindOfConvertedEncoding) {
  struct EncodingRow {
    const char* converter_name;
    std::string bytes;
    std::string expected;
  };
  // Several rows use a byte that tells an encoding from its near relatives: 0xA4 is the euro in
  // ISO-8859-15 but the currency sign in ISO-8859-1, and 0xAD is a letter in KOI8-U but a
  // box-drawing character in KOI8-R.
  const EncodingRow rows[] = {
      {"IBM866", "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
      {"ISO-8859-2",
       "\xA3\xF3"
       "d\xBC",
       "Łódź"},
      {"ISO-8859-7", "\xC5\xEB\xEB\xDC\xE4\xE1", "Ελλάδα"},
      {"ISO-8859-15", "\xA4", "€"},
      {"KOI8-U", "\xAD", "ґ"},
      {"MACINTOSH", "caf\x8E", "café"},
      {"MAC-CYRILLIC", "\xA2\xB6", "Ґґ"},
      {"WINDOWS-874", "\xA1", "ก"},
      {"CP1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {"CP1255", "\xF9\xEC\xE5\xED", "שלום"},
      {"CP1256", "\xDA\xD1\xC8\xED", "عربي"},
      {"GBK", "\xD6\xD0\xCE\xC4", "中文"},
      {"GB18030", "\xD6\xD0\xCE\xC4", "中文"},
      {"BIG5-HKSCS", "\xA4\xA4\xA4\xE5", "中文"},
      {"EUC-JP", "\xC6\xFC\xCB\xDC", "日本"},
      {"CP949", "\xC7\xD1\xB1\xB9", "한국"},
  };
  for (const EncodingRow& row : rows) {
    SCOPED_TRACE(row.converter_name);
    // The harness uses its decoder without a null check, so a missing converter has to end the
    // test here.
    ASSERT_NE(MakeDecoder({Kind::kConverter, row.converter_name}), nullptr);
    EXPECT_EQ(DecodeAtEverySplit({Kind::kConverter, row.converter_name}, row.bytes), row.expected);
  }
}

// More than a converter takes in one go: an invalid byte far in, and cuts around it.
TEST(TextDecoderTest, ALongPageThroughTheConverter) {
  // The single "a" shifts the two-byte characters to odd offsets, so a cut at an even offset
  // within the run falls between lead and trail byte.
  std::string bytes = "a";
  std::string expected = "a";
  for (int i = 0; i < 40000; ++i) {
    bytes += "\x93\xFA";
    expected += "日";
  }
  bytes += "\xFF\x93\xFA";
  expected += std::string(kFffd) + "日";
  const PageEncoding shift_jis{Kind::kConverter, "WINDOWS-31J"};
  // The page is 80,004 bytes long, so trying each cut would mean decoding over six billion bytes.
  // The cuts at 2 and 65,536 split a character, the one at 65,537 falls between two, and the last
  // three lie before the FF, after it, and at the end.
  for (const std::size_t split :
       {std::size_t{0}, std::size_t{2}, std::size_t{65536}, std::size_t{65537}, bytes.size() - 3,
        bytes.size() - 2, bytes.size()}) {
    SCOPED_TRACE(split);
    EXPECT_EQ(testing::DecodeSplit(shift_jis, bytes, split), expected);
  }
}

// The single U+FFFD has to hold across calls: when the text is cut in the middle, the second piece
// adds nothing. An empty page gives no output.
TEST(TextDecoderTest, TheReplacementEncodingGivesOneReplacementCharacter) {
  CheckRows({Kind::kReplacement, {}}, {{"any bytes", "abc\x1B$)C", kFffd}, {"no bytes", "", ""}});
}

}  // namespace
}  // namespace velmorin::text
