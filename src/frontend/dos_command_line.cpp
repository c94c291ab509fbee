#include "frontend/dos_command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "frontend/ascii_case.h"
#include "frontend/program_end.h"
#include "frontend/reports.h"
#include "platform/keyboard_break.h"
#include "text/ascii.h"

namespace velmorin::frontend {

std::string NormaliseCommandTail(std::string_view raw_tail) {
  const std::size_t first = raw_tail.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string_view tail = raw_tail.substr(first);
  tail = tail.substr(0, tail.find_first_of(std::string_view("\r\0", 2)));
  return AsciiUpper(tail);
}

std::string_view TrimmedTail(std::string_view normalised_tail) {
  const std::size_t first = normalised_tail.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = normalised_tail.find_last_not_of(' ');
  return normalised_tail.substr(first, last - first + 1);
}

namespace {

bool IsSeparator(char b) {
  return b == ' ' || b == '/';
}

}  // namespace

std::size_t ParameterCount(std::string_view tail) {
  const std::string_view trimmed = TrimmedTail(tail);
  std::size_t count = trimmed.empty() ? 0 : 1;
  bool in_separators = false;
  for (const char b : trimmed) {
    if (IsSeparator(b)) {
      if (!in_separators) ++count;
      in_separators = true;
    } else {
      in_separators = false;
    }
  }
  return count;
}

// Read on its own, parameter n is found by a walk that counts as ParameterCount does; once it
// has reached n, a "/" opens the parameter anew and ends the run of separators. So one walk
// counts as ParameterCount does, and each parameter, from the byte that starts it, is read by
// its own walk's rules until that walk would move on to the next one.
std::vector<std::string> ParameterList(std::string_view tail) {
  std::vector<std::string> parameters(ParameterCount(tail));
  std::size_t k = 1;            // the parameter the count has reached
  bool in_separators = false;   // the count's run of separators
  bool reading = true;          // parameter k's own walk still stands on it
  bool own_separators = false;  // parameter k's own run of separators
  for (const char b : TrimmedTail(tail)) {
    const bool separator = IsSeparator(b);
    if (separator && !in_separators) {
      ++k;
      reading = true;
      own_separators = true;
    } else if (reading && separator && !own_separators) {
      reading = false;
    }
    in_separators = separator;
    if (!reading) continue;
    std::string& parameter = parameters[k - 1];
    if (b == '/') {
      parameter = "/";
      own_separators = false;
    } else if (!separator) {
      parameter.push_back(b);
      own_separators = false;
    }
  }
  return parameters;
}

namespace {

void ApplySwitch(const std::string& lower_switch, RunSettings& settings,
                 console::Console& console) {
  if (lower_switch == "/nc" || lower_switch == "/nocenter") {
    settings.centred = CentredSetting::kDisabled;
  } else if (lower_switch == "/center" || lower_switch == "/c") {
    settings.centred = CentredSetting::kEnabled;
  } else if (lower_switch == "/unicode" || lower_switch == "/u") {
    settings.unicode = true;
  } else if (lower_switch == "/readable" || lower_switch == "/r") {
    settings.readable = true;
  } else if (lower_switch == "/links" || lower_switch == "/l") {
    settings.links = true;
    settings.readable = true;
  } else if (lower_switch == "/?" || lower_switch == "/h") {
    ShowHelpScreen(console);
  } else {
    ReportInvalidSwitch(console, lower_switch);
  }
}

// An empty parameter lands in the first open slot and leaves it open, so the next value still
// goes there.
void FillFirstOpenSlot(const std::string& parameter, const std::string& lower,
                       RunSettings& settings) {
  if (settings.html_file_name.empty()) {
    settings.html_file_name = parameter;
  } else if (settings.text_file_name.empty()) {
    settings.text_file_name = parameter;
  } else if (settings.max_chars_per_line == 0.0f) {
    settings.max_chars_per_line = LeadingDecimal(lower);
  }
}

}  // namespace

void ReadParameters(std::string_view normalised_tail, RunSettings& settings,
                    console::Console& console) {
  for (const std::string& parameter : ParameterList(normalised_tail)) {
    // A tail of a million parameters takes a while even so.
    if (platform::StopRequested()) throw BreakRequest{};
    const std::string lower = AsciiLower(parameter);
    if (!lower.empty() && lower[0] == '/') {
      ApplySwitch(lower, settings, console);
    } else if (lower == "?") {
      ShowHelpScreen(console);
    } else {
      FillFirstOpenSlot(parameter, lower, settings);
    }
  }
}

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

std::string FileExtension(std::string_view name) {
  const std::size_t at = name.find_last_of(".\\/");
  if (at == std::string_view::npos || name[at] != '.') return {};
  return std::string(name.substr(at));
}

void ApplyHtmExtension(std::string& html_name) {
  if (FileExtension(html_name).empty()) html_name += ".HTM";
}

std::string DefaultTextFileName(std::string_view html_name) {
  // substr(0, npos) keeps the whole name when it holds no ".".
  return AsciiUpper(html_name.substr(0, html_name.rfind('.'))) + ".TXT";
}

}  // namespace velmorin::frontend
