/*
 * Pins down how a number is read from the start of a text: the longest decimal prefix counts, text
 * without one gives 0, and values outside the float range become infinity or zero. A table carries
 * most cases; the sign of zero and the locale need checks of their own.
 */
#include "frontend/leading_decimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace velmorin::frontend {
namespace {

TEST(LeadingDecimalTest, ReadsTheNumberAtTheStart) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* name;
    const char* text;
    float expected;
  };
  const Row rows[] = {
      {"whole", "60", 60.0f},
      {"fraction", "45.5", 45.5f},
      {"exponent", "1E2", 100.0f},
      {"lower-case exponent", "1e2", 100.0f},
      {"signed exponent", "25E-1", 2.5f},
      {"trailing letters", "70abc", 70.0f},
      {"exponent without digits stops before E", "7E", 7.0f},
      {"exponent sign without digits", "7E+X", 7.0f},
      {"second point stops", "1.2.3", 1.2f},
      {"point first", ".5", 0.5f},
      {"point last", "5.", 5.0f},
      {"plus sign", "+40", 40.0f},
      {"minus sign", "-40", -40.0f},
      {"leading zeros", "0030", 30.0f},
      {"letters", "X", 0.0f},
      {"empty", "", 0.0f},
      {"point alone", ".", 0.0f},
      {"sign alone", "-", 0.0f},
      {"space first", " 60", 0.0f},
      {"hexadecimal is not decimal", "0x1A", 0.0f},
      {"inf is not a number", "inf", 0.0f},
      {"nan is not a number", "nan", 0.0f},
      {"rounded to single precision", "0.1", 0.1f},
      {"largest float", "3.4028235E38", std::numeric_limits<float>::max()},
      {"beyond the float range", "1E39", kInf},
      {"far beyond, huge exponent", "1E99999999999999999999999", kInf},
      {"negative beyond", "-1E39", -kInf},
      {"many digits beyond", "1234567890123456789012345678901234567890", kInf},
      {"below the float range", "1E-50", 0.0f},
      {"leading fraction zeros below the range",
       "0.00000000000000000000000000000000000000000000001", 0.0f},
      {"small mantissa, big exponent, still below", "0.0000000001E-40", 0.0f},
      {"long zero mantissa, big exponent, above", "0.0000000001E50", kInf},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Exact comparison is intended: 0.1f must be the very float the compiler picks, and infinities
    // compare equal to themselves.
    EXPECT_EQ(LeadingDecimal(row.text), row.expected);
  }
  // -0.0f == 0.0f holds, so a table row could not tell whether the sign survives underflow;
  // signbit can.
  EXPECT_TRUE(std::signbit(LeadingDecimal("-1E-50")));
}

// A locale with a decimal comma must not change how "45.5" reads.
TEST(LeadingDecimalTest, IgnoresTheLocale) {
  // A null return means the locale could not be set and the old one still applies, so the test
  // would prove nothing.
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (german == nullptr) GTEST_SKIP() << "no de_DE locale installed";
  EXPECT_EQ(LeadingDecimal("45.5"), 45.5f);
  // The comma ends the number as a letter would, leaving 45.
  EXPECT_EQ(LeadingDecimal("45,5"), 45.0f);
  // The locale belongs to the whole process, so it is put back for later tests.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace velmorin::frontend
