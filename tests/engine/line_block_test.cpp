#include "engine/line_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine_harness.h"

namespace velmorin::engine {
namespace {

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kLongestFile = std::numeric_limits<std::int64_t>::max();

// Counts the bytes of the lines too long to be held, instead of holding them.
class CountingSink : public LineSink {
 public:
  void Write(std::string_view bytes) override {
    if (bytes.size() > 100) {
      counted += bytes.size();
      if (counted > 1000000) throw std::runtime_error("a padding no line can have");
      return;
    }
    raw.append(bytes);
  }
  void EndLine() override { raw.append("\r\n"); }
  void WriteLines(std::string_view lines) override { raw.append(lines); }
  std::string raw;
  std::uint64_t counted = 0;
};

// A padding whose sum with the text would wrap, or pass what a file can hold, is refused
// before a byte of the line is written; the lines before it have gone to the sink.
TEST(LineBlockTest, ALineNoFileCanHoldIsRefusedAfterTheLinesBefore) {
  const struct {
    const char* name;
    std::uint64_t padding;
  } rows[] = {
      {"the sum wraps to a few bytes", kMost - 1},
      {"the sum wraps to nothing", kMost - 2},
      {"the largest padding", kMost},
      {"one byte more than a file holds", kLongestFile - 2},
      {"half of the numbers", std::uint64_t{1} << 63},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CountingSink sink;
    LineBlock block(sink);
    block.WriteLine(0, "before");
    EXPECT_THROW(block.WriteLine(row.padding, "x", "-"), LineTooLong);
    EXPECT_EQ(sink.raw, "before\r\n");
    EXPECT_EQ(sink.counted, 0u);
  }
}

TEST(LineBlockTest, PaddingsAroundABlockAreWrittenWhole) {
  for (const std::uint64_t padding :
       {std::uint64_t{0}, std::uint64_t{LineBlock::kSize - 4}, std::uint64_t{LineBlock::kSize - 3},
        std::uint64_t{LineBlock::kSize}, std::uint64_t{3 * LineBlock::kSize + 5}}) {
    SCOPED_TRACE(padding);
    testing::RecordingSink sink;
    LineBlock block(sink);
    block.WriteLine(0, "a");
    block.WriteLine(padding, "x");
    block.WriteLine(0, "b");
    block.HandOver();
    EXPECT_EQ(sink.Raw(), "a\r\n" + std::string(padding, ' ') + "x\r\nb\r\n");
  }
}

// A short line centred in a width of 3.7E19 or more needs about 2^64 spaces or more: the
// conversion ends there, with the lines before it written, in both readings.
TEST(LineBlockTest, ACentredLineInAHugeWidthEndsTheConversion) {
  const std::string page = "<html><title>T</title>a<br><center>x</center>";
  for (const float width : {3.7e19f, 1e20f, 3e38f}) {
    SCOPED_TRACE(width);
    EXPECT_THROW(testing::ConvertWithEngine(page, width, true), LineTooLong);
    EXPECT_THROW(testing::ConvertUnicodeWithEngine(page, width, true), LineTooLong);
    testing::RecordingSink sink;
    LinePass lines({width, true}, sink);
    Converter converter(lines, LinePass::kInlineHandoverInput);
    converter.Feed(page);
    EXPECT_THROW(converter.Finish(), LineTooLong);
    EXPECT_EQ(sink.Raw(), "T\r\n\r\na\r\n");
    // Without centring the line is written as any other.
    EXPECT_EQ(testing::ConvertWithEngine(page, width, false), "T\r\n\r\na\r\nx\r\n");
  }
}

}  // namespace
}  // namespace velmorin::engine
