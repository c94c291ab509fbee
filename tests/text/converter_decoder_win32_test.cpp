#include <gtest/gtest.h>
#include <windows.h>

#include "decoder_harness.h"
#include "text/converter_decoder.h"
#include "text/encoding_labels.h"
#include "text/encoding_sniffing.h"

namespace velmorin::text {
namespace {

// The encodings Windows has no code page for are as labels nobody knows: the page is read as
// the guess (here Windows-1252, the page not being UTF-8).
TEST(ConverterDecoderWin32Test, AnEncodingWithoutACodePageFallsBackToTheGuess) {
  for (const char* label : {"iso-8859-10", "iso-8859-14", "iso-8859-16", "iso-2022-jp"}) {
    SCOPED_TRACE(label);
    const auto encoding = EncodingForLabel(label);
    ASSERT_TRUE(encoding.has_value());
    EXPECT_EQ(MakeConverterDecoder(encoding->converter_name), nullptr);
    const std::string page = std::string("<meta charset=") + label + ">";
    EXPECT_EQ(DecideEncoding(page, [] { return false; }).encoding.kind,
              PageEncoding::Kind::kWindows1252);
  }
}

// Wine has no code page 54936: GB18030 is read through GBK's, and its four-byte characters,
// which GBK lacks, are one U+FFFD each (not bytes read as digits).
TEST(ConverterDecoderWin32Test, Gb18030FourByteCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  const bool has_gb18030 = IsValidCodePage(54936) != 0;
  EXPECT_EQ(testing::DecodeAtEverySplit({PageEncoding::Kind::kConverter, "GB18030"},
                                        "\x81\x30\x84\x36\xD6\xD0\x94\x39\xFC\x36"),
            has_gb18030 ? "¥中😀" : r + "中" + r);
}

}  // namespace
}  // namespace velmorin::text
