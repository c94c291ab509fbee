#include "engine/block_marks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/block_marks_portable.h"
#include "stop_bytes.h"

namespace velmorin::engine {
namespace {

using testing::IsTagStop;
using testing::IsTextStop;

// Every byte value at every position of a block, among ordinary letters, in the build's
// marking and in the byte-at-a-time one that other processors use.
using MarkFunction = std::function<BlockMarks(const unsigned char*)>;

// The ways a block is marked: as this build marks one, a byte at a time (other processors), and
// with AVX2 when this processor has it (MarkBlocks, as a piece is marked).
std::vector<std::pair<const char*, MarkFunction>> Markings() {
  std::vector<std::pair<const char*, MarkFunction>> markings = {{"this build", &MarkBlock},
                                                                {"portable", &portable::MarkBlock}};
  markings.emplace_back("blocks", [](const unsigned char* p) {
    BlockMarks marks;
    MarkBlocks(p, 1, &marks.tag_stops, &marks.text_stops);
    return marks;
  });
#if defined(VELMORIN_HAS_AVX2_MARKING)
  if (__builtin_cpu_supports("avx2")) {
    markings.emplace_back("avx2", [](const unsigned char* p) {
      BlockMarks marks;
      avx2::MarkBlocks(p, 1, &marks.tag_stops, &marks.text_stops);
      return marks;
    });
  }
#endif
  return markings;
}

TEST(BlockMarksTest, MarksEveryByteValueAtEveryPosition) {
  for (const auto& [name, mark] : Markings()) {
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
  const auto bits = [](std::initializer_list<int> positions) {
    std::uint64_t mask = 0;
    for (const int position : positions) mask |= std::uint64_t{1} << position;
    return mask;
  };
  for (const auto& [name, mark] : Markings()) {
    SCOPED_TRACE(name);
    const BlockMarks marks = mark(block.data());
    EXPECT_EQ(marks.tag_stops, bits({0, 31, 63}));
    EXPECT_EQ(marks.text_stops, bits({0, 17, 31, 32, 63}));
  }
}

// Several blocks at once, each with its own marks, in order.
TEST(BlockMarksTest, MarksBlocksInOrder) {
  std::vector<unsigned char> bytes(5 * BlockMarks::kSize, 'a');
  for (std::size_t block = 0; block < 5; ++block)
    bytes[block * BlockMarks::kSize + block * 7] = '<';
  std::uint64_t tag_stops[5];
  std::uint64_t text_stops[5];
  MarkBlocks(bytes.data(), 5, tag_stops, text_stops);
  for (std::size_t block = 0; block < 5; ++block) {
    EXPECT_EQ(tag_stops[block], std::uint64_t{1} << (block * 7)) << block;
    EXPECT_EQ(text_stops[block], std::uint64_t{1} << (block * 7)) << block;
  }
}

}  // namespace
}  // namespace velmorin::engine
