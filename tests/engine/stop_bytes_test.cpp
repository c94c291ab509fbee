#include "engine/stop_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/translation_table.h"

namespace velmorin::engine {
namespace {

// A run of text is copied as it is, so nothing may be in it that the translation changes or
// drops, nor a byte with a meaning in text.
TEST(StopBytesTest, ARunHoldsOnlyBytesTheTranslationLeavesAsTheyAre) {
  for (int value = 0; value < 256; ++value) {
    const auto b = static_cast<unsigned char>(value);
    if (!IsTextStop(b)) {
      EXPECT_EQ(Translation()[b], b) << value;
      EXPECT_TRUE(b >= 0x20 && b < 0x7F) << value;
    }
  }
  for (const char c : std::string_view("<>&`|\n\r\t\x7F\x9C\xE5"))
    EXPECT_TRUE(IsTextStop(static_cast<unsigned char>(c))) << int{c};
  for (const char c : std::string_view("aZ0 ;\"'~\\_"))
    EXPECT_FALSE(IsTextStop(static_cast<unsigned char>(c))) << c;
}

// The /Unicode reading's runs end only at the controls, DEL and the mark-up's own bytes: every
// byte that the default alphabet translates or drops ("`", "|", 0x9C, the Latin-1 letters, any
// byte of a character of several) and every one it might drop ("~") goes on with the run,
// whatever that alphabet says.
TEST(StopBytesTest, TheUnicodeReadingsStopsAreItsOwn) {
  for (int value = 0; value < 256; ++value) {
    const auto b = static_cast<unsigned char>(value);
    const bool stop = b < 0x20 || b == 0x7F || b == '<' || b == '>' || b == '&';
    EXPECT_EQ(UnicodeTextStops::Is(b), stop) << value;
  }
  EXPECT_FALSE(UnicodeTextStops::kHighBytes);
  EXPECT_TRUE(DefaultTextStops::kHighBytes);
}

TEST(StopBytesTest, TheListsForTheKernels) {
  EXPECT_EQ(std::string(kPrintableTextStops.begin(), kPrintableTextStops.end()), "&<>`|");
  EXPECT_EQ(std::string(UnicodeTextStops::kPrintable.begin(), UnicodeTextStops::kPrintable.end()),
            "&<>");
  EXPECT_EQ(std::string(kPrintableTagStops.begin(), kPrintableTagStops.end()), "<>");
}

}  // namespace
}  // namespace velmorin::engine
