#include "frontend/parameter_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/PARAMSTR.h"
#include "frontend/parameter_count.h"

namespace velmorin::frontend {
namespace {

std::vector<std::string> OneByOne(const std::string& tail) {
  std::vector<std::string> parameters;
  for (std::size_t n = 1; n <= ParameterCount(tail); ++n) {
    parameters.push_back(PARAMSTR(tail, static_cast<double>(n)));
  }
  return parameters;
}

TEST(ParameterListTest, IsWhatPARAMSTRGivesForEveryNumber) {
  const std::string tails[] = {"",           "   ",    "PAGE.HTM OUT.TXT 60 /C",
                               "A.HTM/NC",   "/NC/C",  "A / B",
                               "A//B",       "A/ B",   "A  B",
                               "A/",         "  A  ",  "/ /X//Y Z/",
                               "//A / /B/ ", "? ?.HTM"};
  for (const std::string& tail : tails) {
    SCOPED_TRACE(tail);
    EXPECT_EQ(ParameterList(tail), OneByOne(tail));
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
      for (std::size_t rest = code, i = 0; i < length; ++i, rest /= 4) tail += kBytes[rest % 4];
      ASSERT_EQ(ParameterList(tail), OneByOne(tail)) << "tail '" << tail << "'";
    }
  }
}

}  // namespace
}  // namespace velmorin::frontend
