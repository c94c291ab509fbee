#include "text/text_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "decoder_harness.h"

namespace velmorin::text {
namespace {

using testing::DecodeAtEverySplit;
using Kind = PageEncoding::Kind;

struct Row {
  const char* name;
  std::string bytes;
  std::string expected;  // UTF-8
};

void CheckRows(const PageEncoding& encoding, std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecodeAtEverySplit(encoding, row.bytes), row.expected);
  }
}

constexpr const char* kFffd = "\xEF\xBF\xBD";

TEST(TextDecoderTest, Utf8ReplacesEachMaximalInvalidSubpart) {
  const std::string r = kFffd;
  CheckRows({Kind::kUtf8, {}}, {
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
  decoder->Decode("\xFF", sink);
  EXPECT_TRUE(decoder->Replaced());
}

TEST(TextDecoderTest, Utf16InBothByteOrders) {
  const std::string r = kFffd;
  CheckRows({Kind::kUtf16Le, {}}, {
      {"letters and a surrogate pair", std::string("A\0\xE9\0=\xD8\0\xDE", 8), "Aé😀"},
      {"a lone high surrogate", std::string("=\xD8" "A\0", 4), r + "A"},
      {"a lone low surrogate", std::string("\0\xDE" "A\0", 4), r + "A"},
      {"an odd last byte", std::string("A\0B", 3), "A" + r},
  });
  CheckRows({Kind::kUtf16Be, {}}, {
      {"letters and a surrogate pair", std::string("\0A\0\xE9\xD8=\xDE\0", 8), "Aé😀"},
  });
}

TEST(TextDecoderTest, Windows1252) {
  CheckRows({Kind::kWindows1252, {}}, {
      {"smart quotes, dashes, the euro", "\x93q\x94 \x96\x97 \x80", "“q” –— €"},
      {"Latin-1 letters", "caf\xE9 \xFC\xDF", "café üß"},
      {"the five bytes without a letter are C1 controls", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
  });
}

TEST(TextDecoderTest, OtherEncodingsThroughTheConverter) {
  const std::string r = kFffd;
  CheckRows({Kind::kConverter, "KOI8-R"}, {{"Cyrillic", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"}});
  // Two-byte characters cut at every place; a byte that begins none becomes U+FFFD.
  CheckRows({Kind::kConverter, "WINDOWS-31J"}, {
      {"Japanese", "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
      {"an invalid byte", "a\xFF" "b", "a" + r + "b"},
      {"a character cut at the end", "a\x93", "a" + r},
  });
  EXPECT_EQ(MakeDecoder({Kind::kConverter, "NO-SUCH-ENCODING"}), nullptr);
}

TEST(TextDecoderTest, TheReplacementEncodingGivesOneReplacementCharacter) {
  CheckRows({Kind::kReplacement, {}}, {{"any bytes", "abc\x1B$)C", kFffd}, {"no bytes", "", ""}});
}

}  // namespace
}  // namespace velmorin::text
