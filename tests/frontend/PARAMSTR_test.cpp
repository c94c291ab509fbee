/*
 * Reads the parameters of a command tail through PARAMSTR, number 1 up to ParameterCount, and
 * compares the whole list with a written one. Since the count sets the length of that list, a
 * wrong count fails a row just as a wrong split does. A second test asks for numbers that name no
 * parameter.
 */
#include "frontend/PARAMSTR.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/parameter_count.h"

namespace velmorin::frontend {
namespace {

// Every parameter of a tail, 1 to ParameterCount, as the parameter loop reads them.
std::vector<std::string> AllParameters(const std::string& tail) {
  std::vector<std::string> parameters;
  for (std::size_t n = 1; n <= ParameterCount(tail); ++n) {
    parameters.push_back(PARAMSTR(tail, static_cast<double>(n)));
  }
  return parameters;
}

TEST(PARAMSTRTest, SplitsTailsIntoParameters) {
  struct Row {
    const char* name;
    std::string tail;
    std::vector<std::string> expected;
  };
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
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AllParameters(row.tail), row.expected);
  }
}

TEST(PARAMSTRTest, GivesEmptyForNumbersThatNameNoParameter) {
  const std::string tail = "A B C";
  // The tail has three parameters, so 4.0 is one past the end. 1.5 and 2.0000001 must not be
  // rounded to a neighbour, and 1e300 fits no integer type, so it has to be turned down as a
  // double.
  for (const double n : {0.0, -1.0, 4.0, 1.5, 2.0000001, 1e300}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(PARAMSTR(tail, n), "");
  }
  EXPECT_EQ(PARAMSTR(tail, 3.0), "C");
}

}  // namespace
}  // namespace velmorin::frontend
