/*
 * Runs ParameterCount over a table of command tails and compares the counts.
 */
#include "frontend/parameter_count.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace velmorin::frontend {
namespace {

TEST(ParameterCountTest, CountsOneParameterPerRunOfSeparators) {
  struct Row {
    const char* name;
    const char* tail;
    std::size_t expected;
  };
  // A tail that is not empty after trimming counts one more than its runs of spaces and slashes:
  // "/NC/C" has two runs, the leading slash being one, which makes 3, while "A / /B" has one and
  // gives 2.
  const Row rows[] = {
      {"empty tail", "", 0},
      {"spaces only", "    ", 0},
      {"one name", "PAGE.HTM", 1},
      {"surrounding spaces are trimmed", "  PAGE.HTM   ", 1},
      {"two spaces between", "A  B", 2},
      {"slash glued on", "A/NC", 2},
      {"space and slash are one run", "A /NC", 2},
      {"leading slash gives an empty first parameter", "/NC/C", 3},
      {"lone slash between spaces is one run", "A / B", 2},
      {"trailing slash", "A/", 2},
      {"slash only", "/", 2},
      {"mixed run", "A / /B", 2},
      {"full command line", "PAGE.HTM OUT.TXT 60 /C", 4},
      {"tab is no separator", "A\tB", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ParameterCount(row.tail), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::frontend
