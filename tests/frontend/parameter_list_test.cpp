/*
 * Compares ParameterList with expected lists and with ParametersOneByOne, which reads each
 * parameter by a walk of its own. Fixed tails come first, then odd parameter numbers for that
 * reader itself, then every short tail over a set of four bytes.
 */
#include "frontend/parameter_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parameter_by_number.h"

namespace velmorin::frontend {
namespace {

using velmorin::testing::ParameterByNumber;
using velmorin::testing::ParametersOneByOne;

TEST(ParameterListTest, SplitsTailsIntoParameters) {
  struct Row {
    const char* name;
    std::string tail;
    std::vector<std::string> expected;
  };
  // In "A//B" the two slashes are one run, so there are two parameters, and the second ends at its
  // first slash: the B belongs to none.
  const Row rows[] = {
      {"empty tail", "", {}},
      {"spaces only", "   ", {}},
      {"full command line", "PAGE.HTM OUT.TXT 60 /C", {"PAGE.HTM", "OUT.TXT", "60", "/C"}},
      {"switch glued on keeps its slash", "A.HTM/NC", {"A.HTM", "/NC"}},
      {"leading slash", "/NC/C", {"", "/NC", "/C"}},
      {"lone slash", "A / B", {"A", "/"}},
      {"slash before slash", "A//B", {"A", "/"}},
      {"slash before space", "A/ B", {"A", "/"}},
      {"two spaces", "A  B", {"A", "B"}},
      {"trailing slash", "A/", {"A", "/"}},
      {"trimmed spaces", "  A  ", {"A"}},
      {"space then slash", "PAGE /NC", {"PAGE", "/NC"}},
      {"question mark", "?", {"?"}},
      {"tab is no separator", "A\tB", {"A\tB"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ParameterList(row.tail), row.expected);
    EXPECT_EQ(ParametersOneByOne(row.tail), row.expected);
  }
}

// The oracle reads parameters 1 to the count; any other number names none.
TEST(ParameterListTest, OracleGivesEmptyForNumbersThatNameNoParameter) {
  const std::string tail = "A B C";
  // The reader compares its whole-number counter with n as a double, so 1.5 and 2.0000001 match
  // nothing.
  for (const double n : {0.0, -1.0, 4.0, 1.5, 2.0000001, 1e300}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ParameterByNumber(tail, n), "");
  }
  EXPECT_EQ(ParameterByNumber(tail, 3.0), "C");
}

TEST(ParameterListTest, IsEachParameterReadOnItsOwn) {
  const std::string tails[] = {"",           "   ",    "PAGE.HTM OUT.TXT 60 /C",
                               "A.HTM/NC",   "/NC/C",  "A / B",
                               "A//B",       "A/ B",   "A  B",
                               "A/",         "  A  ",  "/ /X//Y Z/",
                               "//A / /B/ ", "? ?.HTM"};
  for (const std::string& tail : tails) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(ParameterList(tail), ParametersOneByOne(tail));
  }
}

// Every tail of up to eight bytes made of the bytes that matter: both separators, letters.
TEST(ParameterListTest, AgreesOnEveryShortTail) {
  constexpr char kBytes[] = {' ', '/', 'A', 'B'};
  for (std::size_t length = 0; length <= 8; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= 4;
    for (std::size_t code = 0; code < combinations; ++code) {
      std::string tail;
      // The digits of code in base 4 pick the bytes, lowest first: length 3 and code 6 give 2, 1,
      // 0, which is the tail "A/ ".
      for (std::size_t rest = code, i = 0; i < length; ++i, rest /= 4) tail += kBytes[rest % 4];
      // The assertion ends the test at the first tail that differs, out of 87381.
      ASSERT_EQ(ParameterList(tail), ParametersOneByOne(tail)) << "tail '" << tail << "'";
    }
  }
}

}  // namespace
}  // namespace velmorin::frontend
