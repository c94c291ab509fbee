/*
 * Tests a byte source that wraps another, guesses the page encoding from bytes read ahead, and
 * then still delivers the page in full. One test probes and then reads everything back, one
 * compares the guess with a probe of the page itself, and one reads without probing.
 */
#include "frontend/read_ahead_source.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine_harness.h"
#include "engine/page_encoding_probe.h"

namespace velmorin::frontend {
namespace {

using text::PageEncoding;

// Stops at the first read of 0 bytes. Full reads of seven end at 14 and 21, so they straddle a
// read-ahead of 16.
std::string ReadAll(engine::ByteSource& source) {
  std::string bytes;
  char buffer[7];
  while (const std::size_t size = source.Read(buffer)) bytes.append(buffer, size);
  return bytes;
}

PageEncoding::Kind WholeGuess(const std::string& page) {
  testing::StringSource source(page);
  return engine::ProbePageEncoding(source).encoding.kind;
}

// With a read-ahead of 16 bytes: what decides the guess within them, and a UTF-8 sequence
// that the bound cuts in two, which is not taken for a fault.
TEST(ReadAheadSourceTest, GuessesFromTheBytesReadAheadAndGivesThemAgain) {
  // In the cut row, 0xE2 is byte 16 (3 for the tag, 12 characters, then it), so its two
  // continuation bytes lie outside. In the last-but-one row, 0xE9 is byte 21.
  const struct {
    const char* name;
    std::string page;
    PageEncoding::Kind guess;
  } rows[] = {
      {"short page, UTF-8", "<p>caf\xC3\xA9</p>", PageEncoding::Kind::kUtf8},
      {"short page, not UTF-8", "<p>caf\xE9</p>", PageEncoding::Kind::kWindows1252},
      {"a sequence cut by the bound", "<p>0123456789ab\xE2\x80\x94 and more",
       PageEncoding::Kind::kUtf8},
      {"a fault within the bound", "<p>\xE9 0123456789 \xC3\xA9", PageEncoding::Kind::kWindows1252},
      {"a fault beyond the bound", "<p>0123456789abcdef \xE9", PageEncoding::Kind::kUtf8},
      {"a byte-order mark", "\xEF\xBB\xBF<p>x \xE9", PageEncoding::Kind::kUtf8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    testing::StringSource input(row.page, 3);
    ReadAheadSource ahead(input, 16);
    EXPECT_EQ(ahead.ProbeEncoding().encoding.kind, row.guess);
    EXPECT_EQ(ReadAll(ahead), row.page);
  }
}

TEST(ReadAheadSourceTest, AgreesWithTheWholePageWithinTheBound) {
  // The lone 0xC3 is a sequence cut by the end of the page, not by the bound.
  for (const std::string page : {"<p>caf\xC3\xA9</p>", "<p>caf\xE9</p>", "", "\xC3"}) {
    testing::StringSource input(page);
    ReadAheadSource ahead(input);
    EXPECT_EQ(ahead.ProbeEncoding().encoding.kind, WholeGuess(page));
  }
}

TEST(ReadAheadSourceTest, WithoutAProbeItPassesTheInputOn) {
  testing::StringSource input("<p>page</p>");
  ReadAheadSource ahead(input);
  EXPECT_EQ(ReadAll(ahead), "<p>page</p>");
}

}  // namespace
}  // namespace velmorin::frontend
