#include "engine/block_marks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/block_marks_kernels.h"
#include "engine/stop_bytes.h"

namespace velmorin::engine {
namespace {

// The kernels this processor can run, and MarkBlocks itself (the chosen one, as a piece is
// marked), for the text stops `Stops`.
template <class Stops>
std::vector<BlockMarker<Stops>> Markers() {
  std::vector<BlockMarker<Stops>> markers;
  for (const BlockMarker<Stops>& marker : BlockMarkers<Stops>()) {
    if (marker.available()) markers.push_back(marker);
  }
  markers.push_back({"MarkBlocks", &MarkBlocks<Stops>, [] { return true; }});
  return markers;
}

// Every byte value at every position of a block, among ordinary letters, each reading's text
// stops by its own kernels.
template <class Stops>
void ExpectEveryByteValueMarked(bool (*is_text_stop)(unsigned char)) {
  for (const BlockMarker<Stops>& marker : Markers<Stops>()) {
    SCOPED_TRACE(std::string(marker.name));
    for (int value = 0; value < 256; ++value) {
      const auto b = static_cast<unsigned char>(value);
      for (std::size_t at = 0; at < BlockMarks::kSize; ++at) {
        std::array<unsigned char, BlockMarks::kSize> block;
        block.fill('a');
        block[at] = b;
        std::uint64_t tags = 0;
        std::uint64_t texts = 0;
        marker.mark(block.data(), 1, &tags, &texts);
        const std::uint64_t bit = std::uint64_t{1} << at;
        ASSERT_EQ(tags, IsTagStop(b) ? bit : 0) << value << " at " << at;
        ASSERT_EQ(texts, is_text_stop(b) ? bit : 0) << value << " at " << at;
      }
    }
  }
}

TEST(BlockMarksTest, MarksEveryByteValueAtEveryPosition) {
  {
    SCOPED_TRACE("default");
    ExpectEveryByteValueMarked<DefaultTextStops>(IsTextStop);
  }
  {
    SCOPED_TRACE("unicode");
    ExpectEveryByteValueMarked<UnicodeTextStops>(IsUnicodeTextStop);
  }
}

// Several blocks at once, each with its own marks, in order, several stops to a block.
TEST(BlockMarksTest, MarksBlocksInOrder) {
  constexpr std::size_t kBlocks = 5;
  std::vector<unsigned char> bytes(kBlocks * BlockMarks::kSize, ' ');
  for (std::size_t block = 0; block < kBlocks; ++block) {
    unsigned char* const at = bytes.data() + block * BlockMarks::kSize;
    at[block * 7] = '<';
    at[17] = '&';   // text only
    at[31] = '\n';  // both
    at[32] = 0xE9;  // text only
    at[63] = '>';   // the last bit
  }
  for (const BlockMarker<DefaultTextStops>& marker : Markers<DefaultTextStops>()) {
    SCOPED_TRACE(std::string(marker.name));
    std::uint64_t tags[kBlocks];
    std::uint64_t texts[kBlocks];
    marker.mark(bytes.data(), kBlocks, tags, texts);
    for (std::size_t block = 0; block < kBlocks; ++block) {
      const std::uint64_t own = std::uint64_t{1} << (block * 7);
      const std::uint64_t both = own | std::uint64_t{1} << 31 | std::uint64_t{1} << 63;
      EXPECT_EQ(tags[block], both) << block;
      EXPECT_EQ(texts[block], both | std::uint64_t{1} << 17 | std::uint64_t{1} << 32) << block;
    }
  }
}

// The kernel named in the environment is the one that runs, so that the whole suite can be
// run on each (the test presets do).
TEST(BlockMarksTest, TheKernelAskedForIsChosen) {
  const char* const asked = std::getenv(kKernelVariable);
  if (asked == nullptr) {
    // Unasked, the fastest this processor can run: the last available one of the list.
    std::string_view fastest;
    for (const BlockMarker<DefaultTextStops>& marker : BlockMarkers<DefaultTextStops>()) {
      if (marker.available()) fastest = marker.name;
    }
    EXPECT_EQ(ChosenBlockMarker<DefaultTextStops>().name, fastest);
    EXPECT_EQ(ChosenBlockMarker<UnicodeTextStops>().name, fastest);
    return;
  }
  for (const BlockMarker<DefaultTextStops>& marker : BlockMarkers<DefaultTextStops>()) {
    if (marker.name != asked) continue;
    if (!marker.available()) GTEST_SKIP() << asked << " is not available on this processor";
    EXPECT_EQ(ChosenBlockMarker<DefaultTextStops>().name, asked);
    EXPECT_EQ(ChosenBlockMarker<UnicodeTextStops>().name, asked);
    return;
  }
  FAIL() << kKernelVariable << "=" << asked << " names no kernel of this build";
}

}  // namespace
}  // namespace velmorin::engine
