#include "frontend/leading_decimal.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "text/ascii.h"

namespace velmorin::frontend {
namespace {

std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && text::IsAsciiDigit(text[at])) ++at;
  return at;
}

// The pieces of the number at the start of a text: [0, mantissa_end) is the unsigned mantissa
// (digits with at most one point), [mantissa_end, end) the exponent with its "E".
struct DecimalSpan {
  std::size_t mantissa_end = 0;
  std::size_t end = 0;
};

DecimalSpan ScanUnsignedDecimal(std::string_view text) {
  std::size_t at = SkipDigits(text, 0);
  const std::size_t integer_digits = at;
  if (at < text.size() && text[at] == '.') at = SkipDigits(text, at + 1);
  // A mantissa needs a digit on one side of the point: "." alone is no number.
  if (integer_digits == 0 && at <= 1) return {};
  DecimalSpan span{at, at};
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    std::size_t digits = at + 1;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
    const std::size_t exponent_end = SkipDigits(text, digits);
    if (exponent_end > digits) span.end = exponent_end;
  }
  return span;
}

// For a number out of the float range: whether it lies above the range (else below it). The
// decimal order of the first non-zero mantissa digit plus the exponent tells, since the range
// reaches from about 1E-45 to 3E38.
bool AboveFloatRange(std::string_view mantissa, std::string_view exponent) {
  constexpr std::int64_t kSaturation = std::int64_t{1} << 50;
  std::int64_t power = 0;
  const bool negative = exponent.size() > 1 && exponent[1] == '-';
  for (const char c : exponent) {
    if (text::IsAsciiDigit(c) && power < kSaturation) power = power * 10 + (c - '0');
  }
  if (negative) power = -power;
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos) return false;
  const auto order = first < point ? static_cast<std::int64_t>(point - first - 1)
                                   : -static_cast<std::int64_t>(first - point);
  return order + power > 0;
}

}  // namespace

float LeadingDecimal(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  const DecimalSpan span = ScanUnsignedDecimal(text);
  if (span.end == 0) return 0.0f;
  float value = 0.0f;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + span.end, value);
  if (read.ec == std::errc::result_out_of_range) {
    const bool above =
        AboveFloatRange(text.substr(0, span.mantissa_end),
                        text.substr(span.mantissa_end, span.end - span.mantissa_end));
    value = above ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  return negative ? -value : value;
}

}  // namespace velmorin::frontend
