#include "engine/block_marks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/block_marks_portable.h"

#include "stop_bytes.h"

namespace velmorin::engine {
namespace {

using testing::IsTagStop;
using testing::IsTextStop;

// Every byte value at every position of a block, among ordinary letters, in the build's
// marking and in the byte-at-a-time one that other processors use.
TEST(BlockMarksTest, MarksEveryByteValueAtEveryPosition) {
  for (const auto& [name, mark] :
       {std::pair{"this build", &MarkBlock}, std::pair{"portable", &portable::MarkBlock}}) {
    SCOPED_TRACE(name);
    for (int value = 0; value < 256; ++value) {
      const auto b = static_cast<unsigned char>(value);
      for (std::size_t at = 0; at < BlockMarks::kSize; ++at) {
        std::array<unsigned char, BlockMarks::kSize> block;
        block.fill('a');
        block[at] = b;
        const BlockMarks marks = mark(block.data());
        const std::uint64_t bit = std::uint64_t{1} << at;
        ASSERT_EQ(marks.tag_stops, IsTagStop(b) ? bit : 0) << value << " at " << at;
        ASSERT_EQ(marks.text_stops, IsTextStop(b) ? bit : 0) << value << " at " << at;
      }
    }
  }
}

TEST(BlockMarksTest, MarksSeveralStopsOfABlock) {
  std::array<unsigned char, BlockMarks::kSize> block;
  block.fill(' ');
  block[0] = '<';
  block[17] = '&';
  block[31] = '\n';
  block[32] = 0xE9;
  block[63] = '>';  // the last bit
  const BlockMarks marks = MarkBlock(block.data());
  const auto bits = [](std::initializer_list<int> positions) {
    std::uint64_t mask = 0;
    for (const int position : positions) mask |= std::uint64_t{1} << position;
    return mask;
  };
  EXPECT_EQ(marks.tag_stops, bits({0, 31, 63}));
  EXPECT_EQ(marks.text_stops, bits({0, 17, 31, 32, 63}));
}

}  // namespace
}  // namespace velmorin::engine
