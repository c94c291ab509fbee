/*
 * Checks the percentage row that ProgressDisplay draws while a file is converted. PerByte computes
 * what a redraw after each byte would show, DrawnByByteLoop plays the conversion loop, and Drawn
 * reads the percentages back from a scripted console's transcript for comparison. The display and
 * its caller form a loop: each OnProgress call returns the remaining count at which it wants the
 * next call. Other tests cover cursor placement, stop signals and the failure region.
 */
#include "frontend/progress_display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "frontend/failure_region.h"
#include "frontend/program_end.h"
#include "platform/keyboard_break.h"
#include "region_console.h"
#include "scripted_console.h"
#include "stop_signals.h"

namespace velmorin::frontend {
namespace {

using testing::RegionConsole;

using testing::ScriptedConsole;
using Percentages = std::vector<std::uint64_t>;

constexpr int kRow = 9;

__extension__ using Wide = unsigned __int128;

// Rounds down: with size 3 and 1 byte remaining, 2 * 100 / 3 gives 66. The product needs 128 bits
// because the tests go up to the largest 64-bit size. The size must not be 0.
std::uint64_t PercentAt(std::uint64_t size, std::uint64_t remaining) {
  return static_cast<std::uint64_t>(Wide{size - remaining} * 100 / size);
}

// What a redraw after every byte shows, each change once.
Percentages PerByte(std::uint64_t size) {
  Percentages shown;
  // The test runs before the decrement, so the body sees size - 1 down to 0 and the unsigned
  // counter is never used after wrapping.
  for (std::uint64_t remaining = size; remaining-- > 0;) {
    const std::uint64_t percent = PercentAt(size, remaining);
    if (shown.empty() || shown.back() != percent) shown.push_back(percent);
  }
  return shown;
}

Percentages Drawn(const std::string& transcript) {
  Percentages drawn;
  const std::string_view suffix = "% completed.";
  for (std::size_t begin = 0, end; (end = transcript.find(suffix, begin)) != std::string::npos;
       begin = end + suffix.size()) {
    // std::stoull skips leading white space, so blanks between two drawings do no harm, but other
    // text before a number would make it throw.
    drawn.push_back(std::stoull(transcript.substr(begin, end - begin)));
  }
  return drawn;
}

// Feeds `size` bytes one at a time, telling the display after the first byte and then only at
// the counts it asks for, as the conversion loop does.
Percentages DrawnByByteLoop(std::uint64_t size) {
  ScriptedConsole console(kRow);
  ProgressDisplay display(console, size);
  std::uint64_t tell_at = size - 1;
  for (std::uint64_t remaining = size; remaining-- > 0;) {
    if (remaining != tell_at) continue;
    const std::uint64_t asked = display.OnProgress(remaining);
    // At 0 no lower count is left to ask for, so the final return value is not checked.
    if (remaining > 0) {
      EXPECT_LT(asked, remaining);
    }
    tell_at = asked;
  }
  EXPECT_EQ(console.TrimmedRow(kRow), " 100% completed.");
  return Drawn(console.Transcript());
}

TEST(ProgressDisplayTest, ShowsEveryPercentageAPerByteRedrawShows) {
  for (std::uint64_t size : {1u, 2u, 3u, 7u, 99u, 100u, 101u, 200u, 1000u, 12345u}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(DrawnByByteLoop(size), PerByte(size));
  }
  EXPECT_EQ(PerByte(1), Percentages{100});
  EXPECT_EQ(PerByte(3), (Percentages{33, 66, 100}));
  EXPECT_EQ(PerByte(200).at(0), 0u);
  EXPECT_EQ(PerByte(200).at(1), 1u);
}

TEST(ProgressDisplayTest, AsksExactlyAtTheBoundariesOfHugeFiles) {
  for (std::uint64_t size :
       {(std::uint64_t{1} << 40) + 7, std::numeric_limits<std::uint64_t>::max()}) {
    SCOPED_TRACE(size);
    ScriptedConsole console(kRow);
    ProgressDisplay display(console, size);
    std::uint64_t remaining = size - 1;
    for (;;) {
      const std::uint64_t asked = display.OnProgress(remaining);
      if (remaining == 0) break;
      // Must stop the test at once: a count that does not fall could keep this loop from ever
      // reaching 0.
      ASSERT_LT(asked, remaining);
      // The skipped counts show what was just drawn; the asked one shows the next percentage.
      EXPECT_EQ(PercentAt(size, asked + 1), PercentAt(size, remaining));
      EXPECT_EQ(PercentAt(size, asked), PercentAt(size, remaining) + 1);
      remaining = asked;
    }
    Percentages every(101);
    for (std::uint64_t p = 0; p <= 100; ++p) every[p] = p;
    EXPECT_EQ(Drawn(console.Transcript()), every);
  }
}

TEST(ProgressDisplayTest, DrawsFromColumn2AndLeavesTheCursorOnColumn1) {
  ScriptedConsole console(kRow);
  ProgressDisplay display(console, 1000);
  display.OnProgress(999);
  EXPECT_EQ(console.TrimmedRow(kRow), " 0% completed.");
  EXPECT_EQ(console.CursorRow(), kRow);
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_TRUE(console.CursorVisible());
  display.OnProgress(910);
  // With 910 of 1000 bytes remaining the row shows 9%, with 900 it shows 10%.
  display.OnProgress(900);
  EXPECT_EQ(console.TrimmedRow(kRow), " 10% completed.");
  display.OnProgress(0);
  EXPECT_EQ(console.TrimmedRow(kRow), " 100% completed.");
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(ProgressDisplayTest, ABreakOrATerminationSignalEndsTheConversionAfterDrawing) {
  platform::InstallStopSignals();
  for (const int signal : testing::kStopSignals) {
    SCOPED_TRACE(signal);
    ScriptedConsole console(kRow);
    ProgressDisplay display(console, 10);
    // std::raise returns only after the handler has run, so the request is already pending when
    // OnProgress is called.
    std::raise(signal);
    EXPECT_THROW(display.OnProgress(5), BreakRequest);
    // The request outlives the display, so it has to be cleared before the next signal is tried.
    platform::ClearBreak();
    EXPECT_EQ(console.TrimmedRow(kRow), " 50% completed.");
  }
}

TEST(ProgressDisplayTest, DrawsInTheSettingsRegion) {
  RegionConsole console;
  ProgressDisplay display(console, 10);
  display.OnProgress(9);
  EXPECT_EQ(console.regions.back(), FailureRegion::kSettings);
  // The region applies only during the drawing; after the call the earlier one is back in force.
  EXPECT_EQ(FailureRegionScope::Current(), FailureRegion::kNone);
}

}  // namespace
}  // namespace velmorin::frontend
