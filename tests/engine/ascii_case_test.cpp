#include "engine/ascii_case.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace velmorin::engine {
namespace {

// Every byte value in every lane of the word, between neighbours that could carry into it.
TEST(AsciiCaseTest, TheWordFormLowersEachByteAsTheByteFormDoes) {
  for (int value = 0; value < 256; ++value) {
    for (int lane = 0; lane < 8; ++lane) {
      for (const int neighbour : {0x00, 0x40, 0x5A, 0x5B, 0x7F, 0x80, 0xC1, 0xFF}) {
        unsigned char bytes[8];
        std::memset(bytes, neighbour, 8);
        bytes[lane] = static_cast<unsigned char>(value);
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        word = LowerAsciiWord(word);
        unsigned char lowered[8];
        std::memcpy(lowered, &word, 8);
        for (int i = 0; i < 8; ++i) {
          ASSERT_EQ(lowered[i], LowerAscii(bytes[i]))
              << value << " in lane " << lane << ", byte " << i;
        }
      }
    }
  }
}

TEST(AsciiCaseTest, OnlyAsciiLettersChange) {
  EXPECT_EQ(LowerAscii('A'), 'a');
  EXPECT_EQ(LowerAscii('Z'), 'z');
  EXPECT_EQ(LowerAscii('@'), '@');
  EXPECT_EQ(LowerAscii('['), '[');
  EXPECT_EQ(LowerAscii(0xC9), 0xC9);  // Latin-1 capital E with acute stays
}

}  // namespace
}  // namespace velmorin::engine
