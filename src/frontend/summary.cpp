#include "frontend/summary.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "frontend/ascii_case.h"
#include "frontend/failure_region.h"
#include "text/cp437.h"

namespace velmorin::frontend {

namespace {

constexpr std::size_t kSignificantDigits = 7;
constexpr std::uint64_t kExponentFormFrom = 10'000'000;

// A non-negative decimal number: digits without leading zeros ("" for zero), and the place of
// the point counted from the left end of the digits (may lie before or after them).
struct Decimal {
  std::string digits;
  long point = 0;
};

// Little-endian base-10 digits, enough for the exact value of any float.
using BigDigits = std::vector<unsigned char>;

void MultiplySmall(BigDigits& number, unsigned factor) {
  unsigned carry = 0;
  for (unsigned char& digit : number) {
    const unsigned product = digit * factor + carry;
    digit = static_cast<unsigned char>(product % 10);
    carry = product / 10;
  }
  for (; carry > 0; carry /= 10) number.push_back(static_cast<unsigned char>(carry % 10));
}

BigDigits ToBigDigits(std::uint64_t value) {
  BigDigits number;
  for (; value > 0; value /= 10) number.push_back(static_cast<unsigned char>(value % 10));
  return number;
}

std::string ToText(const BigDigits& number) {
  std::string text;
  for (auto it = number.rbegin(); it != number.rend(); ++it)
    text.push_back(static_cast<char>('0' + *it));
  return text;
}

Decimal IntegerDecimal(std::uint64_t value) {
  std::string digits = ToText(ToBigDigits(value));
  const long point = static_cast<long>(digits.size());
  return {std::move(digits), point};
}

// A finite float is mantissa * 2^exponent with an integer mantissa below 2^24; for a negative
// exponent that is mantissa * 5^-exponent / 10^-exponent, so every float has a finite decimal
// expansion and no digit of it is guessed.
Decimal ExactDecimal(float magnitude) {
  int binary_exponent = 0;
  const float fraction = std::frexp(magnitude, &binary_exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  binary_exponent -= 24;
  BigDigits number = ToBigDigits(mantissa);
  const unsigned factor = binary_exponent >= 0 ? 2 : 5;
  const int steps = binary_exponent >= 0 ? binary_exponent : -binary_exponent;
  for (int i = 0; i < steps; ++i) MultiplySmall(number, factor);
  std::string digits = ToText(number);
  const long fraction_digits = binary_exponent >= 0 ? 0 : steps;
  const long point = static_cast<long>(digits.size()) - fraction_digits;
  return {std::move(digits), point};
}

// Keeps at most seven significant digits, rounding half up on the exact value (the first
// dropped digit decides), and drops trailing zeros.
Decimal RoundToSignificant(Decimal number) {
  std::string& digits = number.digits;
  if (digits.size() > kSignificantDigits) {
    const bool round_up = digits[kSignificantDigits] >= '5';
    digits.resize(kSignificantDigits);
    std::size_t at = digits.size();
    while (round_up && at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (round_up && at == 0) {
      digits.insert(digits.begin(), '1');
      ++number.point;
    } else if (round_up) {
      ++digits[at - 1];
    }
  }
  const std::size_t last = digits.find_last_not_of('0');
  digits.erase(last == std::string::npos ? 0 : last + 1);
  return number;
}

std::string FixedNotation(const Decimal& number) {
  const std::string& digits = number.digits;
  if (digits.empty()) return "0";
  const auto size = static_cast<long>(digits.size());
  if (number.point <= 0) {
    return "0." + std::string(static_cast<std::size_t>(-number.point), '0') + digits;
  }
  if (number.point >= size) {
    return digits + std::string(static_cast<std::size_t>(number.point - size), '0');
  }
  const auto point = static_cast<std::size_t>(number.point);
  return digits.substr(0, point) + "." + digits.substr(point);
}

std::string ExponentNotation(const Decimal& number) {
  const std::string& digits = number.digits;
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  const long exponent = number.point - 1;
  const std::string exponent_digits = std::to_string(exponent < 0 ? -exponent : exponent);
  text += exponent < 0 ? "E-" : "E+";
  if (exponent_digits.size() < 2) text += '0';
  return text + exponent_digits;
}

}  // namespace

std::string FormatFileSize(std::uint64_t size) {
  if (size < kExponentFormFrom) return std::to_string(size);
  return ExponentNotation(RoundToSignificant(IntegerDecimal(size)));
}

std::string FormatLineWidth(float width) {
  if (std::isnan(width)) return "NaN";
  const std::string sign = std::signbit(width) && width != 0.0f ? "-" : "";
  if (std::isinf(width)) return sign + "Inf";
  return sign + FixedNotation(RoundToSignificant(ExactDecimal(std::fabs(width))));
}

void ShowRunSummary(console::Console& console, const RunSettings& settings) {
  FailureRegionScope region(FailureRegion::kSettings);
  console.Print("HTML File: " + text::LocaleToShowableCp437(AsciiUpper(settings.html_file_name)) +
                    " (" + FormatFileSize(settings.html_file_size) + " bytes)",
                true);
  console.Print("Text File: " + text::LocaleToShowableCp437(AsciiUpper(settings.text_file_name)),
                true);
  console.Print(
      "Maximal number of characters for each line: " + FormatLineWidth(settings.max_chars_per_line),
      true);
  // Anything but kEnabled counts as disabled here, so a choice still at kUndecided is shown as
  // disabled too.
  const bool enabled = settings.centred == CentredSetting::kEnabled;
  console.Print(enabled ? "Centred text enabled." : "Centred text disabled.", true);
}

}  // namespace velmorin::frontend
