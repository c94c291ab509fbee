#include "engine/byte_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/stop_bytes.h"

namespace velmorin::engine {
namespace {

// Every byte value at every position of a buffer longer than one step of eight, and of one
// longer than two steps of sixteen (both halves of each, then the words and bytes after),
// against the plain definition.
TEST(ByteSearchTest, FindsTheFirstStopAtEveryPosition) {
  for (const std::size_t size : {std::size_t{19}, std::size_t{35}}) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t at = 0; at < size; ++at) {
        std::vector<unsigned char> buffer(size, 'a');
        buffer[at] = static_cast<unsigned char>(value);
        const unsigned char* begin = buffer.data();
        const unsigned char* end = begin + buffer.size();
        const auto b = static_cast<unsigned char>(value);
        EXPECT_EQ((FindFirstOf<10, '<', '>'>(begin, end) - begin),
                  static_cast<std::ptrdiff_t>(IsTagStop(b) ? at : buffer.size()))
            << value << " at " << at;
        EXPECT_EQ((FindFirstBelow<0x20>(begin, end) - begin),
                  static_cast<std::ptrdiff_t>(b < 0x20 ? at : buffer.size()))
            << value << " at " << at;
      }
    }
  }
}

TEST(ByteSearchTest, TheFirstOfSeveralStopsWins) {
  const unsigned char text[] = "abc>def<gh\x01\x80<";
  const unsigned char* end = text + sizeof text - 1;
  EXPECT_EQ((FindFirstOf<10, '<', '>'>(text, end) - text), 3);
  EXPECT_EQ((FindFirstOf<10, '<'>(text, end) - text), 7);
  EXPECT_EQ((FindFirstBelow<0x20>(text + 8, end) - text), 10);
  EXPECT_EQ((FindFirstBelow<0x20>(text + 11, end) - text), 13);
  // Within sixteen bytes, a stop in the first half before one in the second.
  const unsigned char wide[] = "abcdefg>ijklmn<pqrstuvwxyz0123456789";
  EXPECT_EQ((FindFirstOf<'<', '>'>(wide, wide + sizeof wide - 1) - wide), 7);
  EXPECT_EQ((FindFirstOf<'<'>(wide, wide + sizeof wide - 1) - wide), 14);
}

}  // namespace
}  // namespace velmorin::engine
