#include "engine/piece_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/stop_bytes.h"

namespace velmorin::engine {
namespace {

// Every search from every position of the piece finds what a plain search finds.
template <class Stops>
void ExpectPlainResults(const BasicPieceMarks<Stops>& marks,
                        const std::vector<unsigned char>& piece) {
  const unsigned char* const begin = piece.data();
  const unsigned char* const end = begin + piece.size();
  for (const unsigned char* p = begin; p <= end; ++p) {
    ASSERT_EQ(marks.NextTagStop(p) - begin, std::find_if(p, end, IsTagStop) - begin)
        << "tag stop from " << p - begin << " of " << piece.size();
    ASSERT_EQ(marks.NextTextStop(p) - begin, std::find_if(p, end, Stops::Is) - begin)
        << "text stop from " << p - begin << " of " << piece.size();
  }
}

// Pieces of every length around the block size and a few blocks long, stops placed at random,
// some far apart: runs within a block, across one block's end and across several blocks; each
// reading's own text stops.
template <class Stops>
void ExpectPlainResultsOnRandomPieces() {
  std::mt19937_64 random(7);
  const unsigned char alphabet[] = {'a', ' ',  '<',  '>',  '\n', '&',  '`', '|',
                                    '~', 0x01, 0x7F, 0x80, 0x9C, 0xE5, 0xFF};
  auto marks = std::make_unique<BasicPieceMarks<Stops>>();
  for (int trial = 0; trial < 1500; ++trial) {
    std::vector<unsigned char> piece(trial < 300 ? static_cast<std::size_t>(trial)
                                                 : random() % 600);
    const std::size_t stop_share = 1 + random() % 150;  // one byte in this many is drawn from all
    for (unsigned char& b : piece) {
      b = random() % stop_share == 0 ? alphabet[random() % sizeof alphabet] : 'a';
    }
    marks->Mark(piece.data(), piece.data() + piece.size());
    ExpectPlainResults(*marks, piece);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(PieceMarksTest, FindsWhatAPlainSearchFinds) {
  {
    SCOPED_TRACE("default");
    ExpectPlainResultsOnRandomPieces<DefaultTextStops>();
  }
  {
    SCOPED_TRACE("unicode");
    ExpectPlainResultsOnRandomPieces<UnicodeTextStops>();
  }
}

// The largest piece, with its only stops at the very start and end: the longest runs.
TEST(PieceMarksTest, TheLargestPieceWithRunsToItsEnd) {
  std::vector<unsigned char> piece(PieceMarks::kMaxPiece, 'a');
  auto marks = std::make_unique<PieceMarks>();
  marks->Mark(piece.data(), piece.data() + piece.size());
  const unsigned char* const begin = piece.data();
  EXPECT_EQ(marks->NextTagStop(begin) - begin, static_cast<std::ptrdiff_t>(piece.size()));
  EXPECT_EQ(marks->NextTextStop(begin + 5) - begin, static_cast<std::ptrdiff_t>(piece.size()));
  piece.front() = '<';
  piece.back() = '\n';
  marks->Mark(piece.data(), piece.data() + piece.size());
  EXPECT_EQ(marks->NextTagStop(begin), begin);
  EXPECT_EQ(marks->NextTagStop(begin + 1) - begin, static_cast<std::ptrdiff_t>(piece.size() - 1));
  EXPECT_EQ(marks->NextTextStop(begin + 1) - begin, static_cast<std::ptrdiff_t>(piece.size() - 1));
}

}  // namespace
}  // namespace velmorin::engine
