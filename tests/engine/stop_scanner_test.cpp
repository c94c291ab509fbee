#include "engine/stop_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "stop_bytes.h"

namespace velmorin::engine {
namespace {

using testing::IsTagStop;
using testing::IsTextStop;

// Buffers of every length around the block size, stops placed at random, asked from positions
// that move forward by random steps (within a block, to its end, across several blocks) and
// now and then back, with both kinds of stop asked in turn as the states of the conversion do.
TEST(StopScannerTest, FindsWhatAPlainSearchFinds) {
  std::mt19937_64 random(7);
  const unsigned char alphabet[] = {'a', ' ', '<',  '>',  '\n', '&',
                                    '`', '|', 0x01, 0x7F, 0x80, 0xFF};
  StopScanner scanner;
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<unsigned char> buffer(random() % 300);
    const std::size_t stop_share = 1 + random() % 40;  // one byte in this many is drawn from all
    for (unsigned char& b : buffer) {
      b = random() % stop_share == 0 ? alphabet[random() % sizeof alphabet] : 'a';
    }
    const unsigned char* const begin = buffer.data();
    const unsigned char* const end = begin + buffer.size();
    scanner.Forget();
    for (const unsigned char* p = begin; p < end;) {
      const bool tag = random() % 2 == 0;
      const unsigned char* expected = std::find_if(p, end, tag ? IsTagStop : IsTextStop);
      const unsigned char* found = tag ? scanner.NextTagStop(p, end) : scanner.NextTextStop(p, end);
      ASSERT_EQ(found - begin, expected - begin) << "trial " << trial << (tag ? " tag" : " text");
      const std::size_t step = random() % 8;
      if (step == 0 && p > begin) {
        p -= 1 + random() % static_cast<std::size_t>(std::min<std::ptrdiff_t>(p - begin, 70));
      } else {
        p = std::min(end, found + 1 + (step == 1 ? random() % 150 : 0));
      }
    }
  }
}

// A buffer at the address of the last one, with other bytes: nothing of the old one is used.
TEST(StopScannerTest, ForgetsTheLastBuffer) {
  std::vector<unsigned char> buffer(200, 'a');
  buffer[100] = '<';
  StopScanner scanner;
  const unsigned char* const begin = buffer.data();
  ASSERT_EQ(scanner.NextTagStop(begin, begin + 200) - begin, 100);
  std::fill(buffer.begin(), buffer.end(), 'a');
  buffer[5] = '>';
  scanner.Forget();
  EXPECT_EQ(scanner.NextTagStop(begin, begin + 200) - begin, 5);
}

}  // namespace
}  // namespace velmorin::engine
