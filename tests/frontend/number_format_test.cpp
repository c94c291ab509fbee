/*
 * Checks the text of two kinds of number, both rounded to seven significant digits with halves
 * going up. File sizes switch to exponent form from eight digits on, while line widths stay in
 * fixed notation however large or small they are.
 */
#include "frontend/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace velmorin::frontend {
namespace {

TEST(NumberFormatTest, FileSize) {
  struct Row {
    const char* name;
    std::uint64_t size;
    std::string expected;
  };
  // 12345675 is 1.2345675E+07; the eighth digit is 5, so the seventh goes up to give 1.234568E+07.
  // With 99999995 the carry runs through all seven nines and raises the exponent, giving 1E+08.
  const Row rows[] = {
      {"zero", 0, "0"},
      {"small", 1234, "1234"},
      {"last plain", 9'999'999, "9999999"},
      {"first in exponent form", 10'000'000, "1E+07"},
      {"dropped digits below the half", 10'000'004, "1E+07"},
      {"seven digits, rounded up", 12'345'678, "1.234568E+07"},
      {"exactly half rounds up", 12'345'675, "1.234568E+07"},
      {"just below half rounds down", 12'345'674, "1.234567E+07"},
      {"trailing zeros dropped", 12'000'000, "1.2E+07"},
      {"rounding carries into a new digit", 99'999'995, "1E+08"},
      {"no carry just below", 99'999'994, "9.999999E+07"},
      {"later digits do not matter once the first dropped one is below 5", 123'456'749'999,
       "1.234567E+11"},
      {"ten to the 19th", 10'000'000'000'000'000'000u, "1E+19"},
      {"largest 64-bit size", std::numeric_limits<std::uint64_t>::max(), "1.844674E+19"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatFileSize(row.size), row.expected);
  }
}

TEST(NumberFormatTest, LineWidth) {
  struct Row {
    const char* name;
    float width;
    std::string expected;
  };
  // Rounding works on the stored float, not on the literal: 30.000025f is held as about
  // 30.0000248, so the eighth digit is 4 and the result 30.00002. 1234566.5f is held exactly, and
  // rounding to even would give 1234566 instead.
  const Row rows[] = {
      {"from the question", 70, "70"},
      {"lower limit", 30, "30"},
      {"upper limit", 250, "250"},
      {"thousand", 1000, "1000"},
      {"a half", 45.5f, "45.5"},
      {"a quarter", 30.25f, "30.25"},
      {"seven digits kept", 1234.567f, "1234.567"},
      {"the exact value decides: 30.000025f lies below the half", 30.000025f, "30.00002"},
      {"an exact half rounds up, not to even", 1234566.5f, "1234567"},
      {"eight integer digits are rounded", 16777216, "16777220"},
      {"large, in fixed notation", 1e20f, "100000000000000000000"},
      {"largest float", std::numeric_limits<float>::max(),
       "340282300000000000000000000000000000000"},
      {"below one", 0.1234567f, "0.1234567"},
      {"one tenth", 0.1f, "0.1"},
      {"smallest float", std::numeric_limits<float>::denorm_min(),
       "0." + std::string(44, '0') + "1401298"},
      {"zero", 0, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatLineWidth(row.width), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::frontend
