#include "frontend/banner.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/program_identity.h"
// The fake's Sound is brace-initialised without its tune; keep -Werror quiet about that.
#include "scripted_console.h"

namespace velmorin::frontend {
namespace {

// The help screen and everything else start on the row after the banner's empty line.
TEST(BannerTest, NamesProgramAndVersionThenLeavesAnEmptyLine) {
  testing::ScriptedConsole console(5);
  PrintBanner(console);
  EXPECT_EQ(console.Transcript(),
            "Velmorin " + std::string(ProgramVersion()) + " - HTML to text converter\n\n");
  EXPECT_FALSE(ProgramVersion().empty());
  EXPECT_EQ(console.CursorRow(), 7);
  EXPECT_EQ(console.CursorColumn(), 1);
}

}  // namespace
}  // namespace velmorin::frontend
