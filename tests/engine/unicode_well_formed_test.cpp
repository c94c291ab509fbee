/*
 * Holds the UTF-8 check to the answers of the text library's decoder, which counts bytes as well
 * formed when it had nothing to replace. A table of hand-judged cases first tests both against
 * known answers; random bytes then test the check against the decoder alone. Each check uses a
 * fresh object, fed the bytes in order and then finished, with the pieces cut at many sizes
 * because the answer must not depend on where they end.
 */
#include "engine/unicode_well_formed.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "text/utf8_decoder.h"

namespace velmorin::engine {
namespace {

// The decoder needs a sink to write to, but here its text doesn't matter, just whether it replaced
// anything.
class Discard : public text::DecodedTextSink {
 public:
  void Append(std::string_view) override {}
};

// The decoder's word on the bytes: whether it replaced nothing.
bool DecoderFindsWellFormed(std::string_view bytes) {
  text::Utf8Decoder decoder;
  Discard discard;
  decoder.Decode(bytes, discard);
  // Finish must come before the question: a sequence the bytes end inside, such as E2 80, shows as
  // a fault once no more can follow.
  decoder.Finish(discard);
  return !decoder.Replaced();
}

// The piece must be at least 1, or the loop would not advance. Empty bytes lead to no Feed at all,
// and Finish alone must answer true.
bool CheckInPieces(std::string_view bytes, std::size_t piece) {
  WellFormedUtf8 check;
  for (std::size_t at = 0; at < bytes.size(); at += piece) check.Feed(bytes.substr(at, piece));
  return check.Finish();
}

TEST(WellFormedUtf8Test, TellsEachKindOfFault) {
  struct Row {
    const char* name;
    std::string bytes;
    bool well_formed;
  };
  // The faulty forms lie right at the limits: E0 9F BF would be U+07FF, which fits two bytes, and
  // F4 90 80 80 would be U+110000.
  const Row rows[] = {
      {"nothing", "", true},
      {"ASCII past a word", "abcdefghijklmnopq", true},
      {"two, three and four bytes", "\xC3\xA4\xE2\x80\xA6\xF0\x9F\x98\x80", true},
      {"the highest character", "\xF4\x8F\xBF\xBF", true},
      {"a continuation byte alone", "abc\x80", false},
      {"C0 and C1 begin only overlong forms", "\xC1\xBF", false},
      {"an overlong form of three bytes", "\xE0\x9F\xBF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"an overlong form of four bytes", "\xF0\x8F\xBF\xBF", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5 and up", "\xF5\x80\x80\x80", false},
      {"a sequence the page ends inside", "abcdefgh\xE2\x80", false},
      {"a sequence cut short by ASCII",
       "\xE2\x80"
       "abcdefghij",
       false},
      {"a fault far past the first bytes", std::string(100000, 'a') + "\xFF", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecoderFindsWellFormed(row.bytes), row.well_formed);
    // With "abcdefgh" before E2 80, pieces of 8 end just before the sequence and pieces of 9
    // inside it.
    for (std::size_t piece = 1; piece <= 9; ++piece) {
      EXPECT_EQ(CheckInPieces(row.bytes, piece), row.well_formed) << "pieces of " << piece;
    }
    // One more than the size gives the bytes whole, and stays above zero for the empty row.
    EXPECT_EQ(CheckInPieces(row.bytes, row.bytes.size() + 1), row.well_formed);
  }
}

// Random runs of the bytes where the rules change, ASCII runs among them: the check agrees with
// the decoder, whole and in pieces.
TEST(WellFormedUtf8Test, AgreesWithTheDecoder) {
  const unsigned char kBytes[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                  0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                  0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  std::mt19937 random(20270101);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 1);
  std::uniform_int_distribution<int> length(0, 14);
  int well_formed = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    for (int n = length(random); n > 0; --n) {
      // About one pick in 25 puts ten letters in front, so that sequences also begin and break off
      // beside longer ASCII runs.
      if (pick(random) == 0) bytes += "abcdefghij";
      bytes += static_cast<char>(kBytes[pick(random)]);
    }
    const bool expected = DecoderFindsWellFormed(bytes);
    well_formed += expected ? 1 : 0;
    const std::size_t piece = 1 + static_cast<std::size_t>(round % 7);
    ASSERT_EQ(CheckInPieces(bytes, bytes.size() + 1), expected) << testing::PrintToString(bytes);
    ASSERT_EQ(CheckInPieces(bytes, piece), expected) << testing::PrintToString(bytes);
  }
  EXPECT_GT(well_formed, 1000);  // both answers are tried often
}

}  // namespace
}  // namespace velmorin::engine
