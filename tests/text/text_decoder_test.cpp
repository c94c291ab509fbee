/*
 * Checks the decoders that turn a page's bytes into UTF-8, for each kind of encoding. Most tests
 * are tables sent through DecodeAtEverySplit, so a row proves both the text and that cuts between
 * pieces don't change it. Invalid input must give U+FFFD for exactly the right bytes and set
 * Replaced(). The last tests cover resuming: the state taken from one decoder, given to a fresh
 * one, must let it carry on in the middle of a page.
 */
#include "text/text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "decoder_harness.h"
#include "text/encoding_labels.h"

namespace velmorin::text {
namespace {

using testing::DecodeAtEverySplit;
using Kind = PageEncoding::Kind;

// The bytes are a std::string so that a row can hold zero bytes, as the UTF-16 rows do.
struct Row {
  const char* name;
  std::string bytes;
  std::string expected;  // UTF-8
};

// When cuts change the result, DecodeAtEverySplit returns a note such as "differs when cut at 2"
// instead of the text. The one comparison then fails and shows the note.
void CheckRows(const PageEncoding& encoding, std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecodeAtEverySplit(encoding, row.bytes), row.expected);
  }
}

// U+FFFD in UTF-8. The tests copy it into a std::string because two plain literals can't be joined
// with +.
constexpr const char* kFffd = "\xEF\xBF\xBD";

// Bytes that could still begin a character share one U+FFFD: 0xE2 0x80 is a good beginning, so the
// two give one. After 0xE0 the next byte must be 0xA0 to 0xBF, so in 0xE0 0x80 0xAF nothing holds
// together and the three bytes give three.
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
  // The same decoder is fed again after Finish. 0xFF begins no character, so the flag must be set
  // at once, without waiting for another Finish.
  decoder->Decode("\xFF", sink);
  EXPECT_TRUE(decoder->Replaced());
}

TEST(TextDecoderTest, Utf16InBothByteOrders) {
  const std::string r = kFffd;
  // The lengths are given because the literals contain zero bytes. "=" is 0x3D, so the pair is
  // 0xD83D 0xDE00: 0x3D times 0x400, plus 0x200, plus 0x10000 makes U+1F600. A lone surrogate
  // takes only its own two bytes, and the A after it survives.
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
  // The same two characters and pair with the bytes of each unit swapped.
  CheckRows({Kind::kUtf16Be, {}},
            {
                {"letters and a surrogate pair", std::string("\0A\0\xE9\xD8=\xDE\0", 8), "Aé😀"},
            });
}

TEST(TextDecoderTest, Windows1252) {
  // No byte is invalid here: 0x81 becomes U+0081, written 0xC2 0x81, and not U+FFFD.
  CheckRows({Kind::kWindows1252, {}},
            {
                {"smart quotes, dashes, the euro", "\x93q\x94 \x96\x97 \x80", "“q” –— €"},
                {"Latin-1 letters", "caf\xE9 \xFC\xDF", "café üß"},
                {"the five bytes without a letter are C1 controls", "\x81\x8D\x8F\x90\x9D",
                 "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
            });
}

PageEncoding Labelled(const char* label) {
  const std::optional<PageEncoding> encoding = EncodingForLabel(label);
  // Reports an unknown label without stopping the test; the default encoding returned below saves
  // the caller from reading an empty optional.
  EXPECT_TRUE(encoding.has_value()) << label;
  return encoding.value_or(PageEncoding{});
}

TEST(TextDecoderTest, SingleByteEncodings) {
  const std::string r = kFffd;
  const struct {
    const char* label;
    std::string bytes;
    std::string expected;
  } rows[] = {
      {"koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"},
      {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {"ibm866", "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
      {"iso-8859-2",
       "\xA3\xF3"
       "d\xBC",
       "Łódź"},
      {"iso-8859-15", "\xA4", "€"},
      {"iso-8859-16", "\xAA\xBA", "Șș"},
      // Greek quotes and the euro sign, common on real pages.
      {"iso-8859-7",
       "\xA1\xEB\xDC\xE8\xEF\xF2\xA2 \xA4"
       "5",
       "‘λάθος’ €5"},
      {"iso-8859-8", "\xFD\xFE", "\xE2\x80\x8E\xE2\x80\x8F"},  // the direction marks
      {"iso-8859-8-i", "\xF9\xEC\xE5\xED", "שלום"},
      {"koi8-u", "\xAE\xBE\xAD", "ўЎґ"},
      {"x-mac-cyrillic", "\xFF\xA2\xB6", "€Ґґ"},
      {"macintosh", "caf\x8E", "café"},
      {"windows-874", "\xA1", "ก"},
      // A combining mark stays one: nothing is composed.
      {"windows-1258", "e\xEC", "e\xCC\x81"},
      {"windows-1255", "\xCA", "\xD6\xBA"},
      {"windows-1256", "\xDA\xD1\xC8\xED", "عربي"},
      // Bytes the encoding leaves unassigned.
      {"windows-1253",
       "a\xAA"
       "b",
       "a" + r + "b"},
      {"windows-874", "\xDB\xFC", r + r},
      {"iso-8859-3", "\xA5", r},
      {"x-user-defined", "a\x80\xFF", "a\xEF\x9E\x80\xEF\x9F\xBF"},
  };
  // Where a letter that is also a hex digit follows an escape, the literal is split, or "\xF3d"
  // would be read as one number. In x-user-defined the bytes from 0x80 move to U+F780 and up, so
  // 0xFF is U+F7FF, written 0xEF 0x9F 0xBF.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(DecodeAtEverySplit(Labelled(row.label), row.bytes), row.expected);
  }
}

TEST(TextDecoderTest, AnUnassignedByteTellsOfReplacement) {
  for (const auto& [bytes, replaced] : {std::pair{"\xAA", true}, std::pair{"\xA9", false}}) {
    const auto decoder = MakeDecoder(Labelled("windows-1253"));
    testing::CollectingSink sink;
    decoder->Decode(bytes, sink);
    decoder->Finish(sink);
    EXPECT_EQ(decoder->Replaced(), replaced) << bytes;
  }
}

// Each multi-byte encoding: its forms, and its error rules (which bytes the U+FFFD takes, and
// which it gives back to be read again). Every row is also cut at every place.
TEST(TextDecoderTest, MultiByteEncodings) {
  const std::string r = kFffd;
  // The limits of four-byte GB18030 follow from its pointers: 0x90 0x30 0x81 0x30 is 15 times
  // 12600, or 189000, which is U+10000. 0xE3 0x32 0x9A 0x35 is 98 times 12600 plus 2 times 1260
  // plus 25 times 10 plus 5, or 1237575, which is U+10FFFF. A last byte of 0x36 is one too far and
  // gives a single U+FFFD.
  const struct {
    const char* label;
    const char* name;
    std::string bytes;
    std::string expected;
  } rows[] = {
      {"gbk", "two bytes", "\xD6\xD0\xCE\xC4", "中文"},
      {"gbk", "four bytes", "\x81\x30\x89\x38\x81\x30\x8A\x32", "ßå"},
      {"gbk", "the euro sign", "\x80", "€"},
      {"gb18030", "four bytes", "\x81\x30\x8A\x32\x81\x30\x84\x36", "å¥"},
      {"gb18030", "beyond U+FFFF", "\x90\x30\x81\x30\xE3\x32\x9A\x35",
       "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"gb18030", "past U+10FFFF", "\xE3\x32\x9A\x36", r},
      {"gb18030", "between the two ranges", "\x84\x31\xA5\x30", r},
      {"gb18030", "the four-byte form kept for U+E7C7", "\x81\x35\xF4\x37", "\xEE\x9F\x87"},
      {"gb18030", "0xFF",
       "\xFF"
       "a",
       r + "a"},
      {"gb18030", "an ASCII byte after a lead is read again", "\x81\x7F", r + "\x7F"},
      {"gb18030", "a lead and a digit, then a space", "\x81\x30 ", r + "0 "},
      {"gb18030", "three bytes, then a letter", "\x81\x30\x81z", r + "0亃"},
      {"gb18030", "cut by the end", "a\x81\x30\x81", "a" + r},
      {"big5", "two bytes", "\xA4\xA4\xA4\xE5", "中文"},
      {"big5", "a Hong Kong character beyond U+FFFF", "\x87\x45", "\xF0\xA7\x89\xA7"},
      {"big5", "letters with a combining mark", "\x88\x62\x88\x64\x88\xA3\x88\xA5",
       "\xC3\x8A\xCC\x84\xC3\x8A\xCC\x8C\xC3\xAA\xCC\x84\xC3\xAA\xCC\x8C"},
      {"big5", "an ASCII byte after a lead", "\xA4 ", r + " "},
      {"big5", "a byte that begins nothing", "\x80\xFF", r + r},
      {"big5", "cut by the end", "\xA4", r},
      {"euc-jp", "JIS X 0208", "\xC6\xFC\xCB\xDC", "日本"},
      {"euc-jp", "half-width katakana", "\x8E\xB1", "ｱ"},
      {"euc-jp", "JIS X 0212", "\x8F\xB0\xA1", "丂"},
      {"euc-jp", "0x8F and a lead, then ASCII: one U+FFFD",
       "\x8F\xA2"
       "A",
       r + "A"},
      {"euc-jp", "0x8E with a byte beyond the katakana",
       "\x8E\xE0"
       "a",
       r + "a"},
      {"euc-jp", "cut by the end", "\xA4", r},
      {"iso-2022-jp", "JIS X 0208, then ASCII", "\x1B$B$\"\x1B(Bz", "あz"},
      {"iso-2022-jp", "Roman", "\x1B(J\\~a", "¥‾a"},
      {"iso-2022-jp", "katakana", "\x1B(I\x31", "ｱ"},
      {"iso-2022-jp", "two switches in a row", "\x1B(B\x1B(Ba", r + "a"},
      {"iso-2022-jp", "an escape that switches nothing", "\x1B(Zx", r + "(Zx"},
      {"iso-2022-jp", "an escape at the end", "a\x1B(", "a" + r + "("},
      {"iso-2022-jp", "a lone escape at the end", "a\x1B", "a" + r},
      {"iso-2022-jp", "shift-out and bytes from 0x80", "\x0E\x80", r + r},
      {"iso-2022-jp", "a pair cut by the end", "\x1B$B$", r},
      {"iso-2022-jp", "a pair cut by an escape", "\x1B$B$\x1B(Bz", r + "z"},
      {"shift_jis", "two bytes", "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
      {"shift_jis", "0x80 and half-width katakana", "\x80\xB1", "\xC2\x80ｱ"},
      {"shift_jis", "the user-defined area", "\xF0\x40", "\xEE\x80\x80"},
      {"shift_jis", "an invalid byte",
       "a\xFF"
       "b",
       "a" + r + "b"},
      {"shift_jis", "a character cut at the end", "a\x93", "a" + r},
      {"shift_jis", "an ASCII byte after a lead", "\x81 b", r + " b"},
      {"euc-kr", "two bytes", "\xC7\xD1\xB1\xB9", "한국"},
      {"euc-kr", "Windows' extension", "\x81\x41", "갂"},
      {"euc-kr", "a pair the index has no character for",
       "\xA2\xE8"
       "a",
       r + "a"},
      {"euc-kr", "an ASCII byte after a lead", "\xB0 ", r + " "},
      {"euc-kr", "bytes that begin nothing", "\x80\xFF", r + r},
  };
  // What is given back shows in the expected text. For 0x81 0x30 0x81 "z" only the first byte is
  // replaced; 0x30 is read again as "0", and 0x81 with "z" then makes a valid pair. At the end of
  // the page nothing is given back in GB18030: 0x81 0x30 0x81 gives one U+FFFD. ISO-2022-JP
  // differs, as an unfinished escape loses only its 0x1B and "(" stays text.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.label) + ": " + row.name);
    EXPECT_EQ(DecodeAtEverySplit(Labelled(row.label), row.bytes), row.expected);
  }
}

// A page far longer than a piece: an invalid byte far in, and cuts around it.
TEST(TextDecoderTest, ALongMultiBytePage) {
  // This single byte puts each two-byte character at an odd offset, so that a cut at an even
  // offset among them falls inside a character.
  std::string bytes = "a";
  std::string expected = "a";
  for (int i = 0; i < 40000; ++i) {
    bytes += "\x93\xFA";
    expected += "日";
  }
  // 0xFF begins nothing in Shift_JIS; the character after it must still be read whole.
  bytes += "\xFF\x93\xFA";
  expected += std::string(kFffd) + "日";
  // Cuts at 2 and 65536 part a lead byte from its trail byte, while 65537 falls between
  // characters. The page has 80,004 bytes: 3 from the end is just before the invalid byte and 2
  // from the end just after it. 0 and the full size leave one of the two pieces empty.
  for (const std::size_t split :
       {std::size_t{0}, std::size_t{2}, std::size_t{65536}, std::size_t{65537}, bytes.size() - 3,
        bytes.size() - 2, bytes.size()}) {
    SCOPED_TRACE(split);
    EXPECT_EQ(testing::DecodeSplit(Labelled("shift_jis"), bytes, split), expected);
  }
}

TEST(TextDecoderTest, TheReplacementEncodingGivesOneReplacementCharacter) {
  // Seven bytes give one U+FFFD however they are cut, so the decoder has to remember between
  // pieces that it has already written it. An empty page gives nothing.
  CheckRows({Kind::kReplacement, {}}, {{"any bytes", "abc\x1B$)C", kFffd}, {"no bytes", "", ""}});
}

// A decoder that can start from a state (for a page in slices): a fresh one resumed from the
// state another left after any beginning of the bytes decodes the rest as that one would, and
// two decoders that went different ways to the same place are in equal states once they agree
// (UTF-8: at a character's start, and in the middle of the same sequence).
TEST(TextDecoderTest, ResumedFromTheStateAfterAnyBeginning) {
  const struct {
    const char* label;
    // The UTF-8 row mixes whole characters with broken ones and ends inside a sequence, so the
    // cuts reach the states between and within characters.
    std::string bytes;
  } rows[] = {
      {"utf-8",
       "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3(\xE4\xB8"
       "b\xF0\x9F\xED\xA0\x80\xFF\xE0\xA0"},
      {"windows-1252", "caf\xE9 \x80\x81\x9D\xFF"},
      {"koi8-r", "\xC1\xC2\xD7 x"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    const PageEncoding encoding = *EncodingForLabel(row.label);
    const std::string whole = DecodeAtEverySplit(encoding, row.bytes);
    // The last cut is the full length: the second decoder gets no bytes, and its Finish alone must
    // replace the unfinished 0xE0 0xA0.
    for (std::size_t cut = 0; cut <= row.bytes.size(); ++cut) {
      SCOPED_TRACE(cut);
      const auto first = MakeDecoder(encoding);
      ASSERT_TRUE(first->Resumable());
      // Both decoders write to one sink, so the text is whole only if nothing is lost or doubled
      // at the cut. The first is not finished, since that would replace the bytes of a sequence
      // the second has yet to complete.
      testing::CollectingSink sink;
      first->Decode(std::string_view(row.bytes).substr(0, cut), sink);
      const auto second = MakeDecoder(encoding);
      // Comes before the second decoder is given bytes, so that it starts in the middle of the
      // sequence the first left open.
      second->Resume(first->State());
      EXPECT_EQ(second->State(), first->State());
      second->Decode(std::string_view(row.bytes).substr(cut), sink);
      second->Finish(sink);
      EXPECT_EQ(sink.text, whole);
    }
  }
  // Ways that leave nothing else behind that matters: the bytes of a sequence carried over
  // and ended, the range of one broken.
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    // Pieces that must leave a decoder in the same state as those above. In the first row both end
    // one byte into a sequence begun by 0xE4, though one of them had completed 中 across a cut
    // before. In the second, 0xE0 narrows what may come next, and the "(" that breaks it must
    // clear that again.
    std::vector<std::string> other;
  } same[] = {
      {"a sequence begun after one carried over", {"\xE4\xB8", "\xAD(\xE4"}, {"(\xE4"}},
      {"nothing begun after a sequence broken", {"\xE0", "("}, {"("}},
  };
  for (const auto& row : same) {
    SCOPED_TRACE(row.name);
    // Leaves out Finish, because the state wanted is the one in the middle of a page; the text is
    // of no interest here.
    const auto State = [](const std::vector<std::string>& pieces) {
      const auto decoder = MakeDecoder(*EncodingForLabel("utf-8"));
      testing::CollectingSink ignored;
      for (const std::string& piece : pieces) decoder->Decode(piece, ignored);
      return decoder->State();
    };
    EXPECT_EQ(State(row.pieces), State(row.other));
  }
}

// Decoders whose state is not a value that a decoder can start from: their pages take the
// single conversion.
TEST(TextDecoderTest, WhichDecodersResume) {
  const struct {
    const char* label;
    bool resumable;
  } rows[] = {{"utf-8", true},          {"windows-1252", true}, {"iso-8859-5", true},
              {"x-user-defined", true}, {"utf-16le", false},    {"shift_jis", false},
              {"euc-jp", false},        {"iso-2022-jp", false}, {"big5", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // Asked of a decoder that has read nothing: whether it can resume depends on the encoding, not
    // on the place in the page.
    EXPECT_EQ(MakeDecoder(*EncodingForLabel(row.label))->Resumable(), row.resumable);
  }
}

}  // namespace
}  // namespace velmorin::text
