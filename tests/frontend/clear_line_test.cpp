/*
 * Checks on a scripted console what ClearLine does to the row and the cursor, and which failure
 * region it runs in.
 */
#include "frontend/clear_line.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/failure_region.h"
#include "region_console.h"
#include "scripted_console.h"

namespace velmorin::frontend {
namespace {

using testing::RegionConsole;

using testing::ScriptedConsole;

TEST(ClearLineTest, BlanksColumns1To79AndReturnsToColumn1) {
  ScriptedConsole console(4);
  console.Print(std::string(80, 'x'), false);  // the cursor is now past column 80
  console.SetCursor(4, 30, false);
  ClearLine(console);
  // The x in column 80 stays, and the next row is still empty, so the blanks did not run over the
  // edge.
  EXPECT_EQ(console.Row(4), std::string(79, ' ') + "x");
  EXPECT_EQ(console.TrimmedRow(5), "");
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(ClearLineTest, RunsInTheSettingsRegion) {
  RegionConsole console;
  // A region other than kSettings, so that both the switch and the return to the caller's region
  // show.
  FailureRegionScope caller(FailureRegion::kTextFile);
  ClearLine(console);
  EXPECT_EQ(console.regions.back(), FailureRegion::kSettings);
  EXPECT_EQ(FailureRegionScope::Current(), FailureRegion::kTextFile);
}

}  // namespace
}  // namespace velmorin::frontend
