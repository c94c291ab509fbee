/*
 * Writes a position query to the terminal and picks the reply out of the input that also carries
 * the keys. Each chunk read is added to the caller's string and the whole string is searched
 * again, so a reply split over several reads is still found. Only the reply is cut out; the other
 * bytes keep their order.
 */
#include "console/cursor_report.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "text/ascii.h"

namespace velmorin::console {
namespace {

constexpr std::string_view kAskPosition = "\x1b[6n";
constexpr std::string_view kIntroducer = "\x1b[";
// Beyond every screen; stops an overflow on a flood of digits.
constexpr int kLargestNumber = 100000;

// Reads the digits at `at`; empty when there are none.
std::optional<int> ReadNumber(std::string_view bytes, std::size_t& at) {
  const std::size_t start = at;
  int number = 0;
  for (; at < bytes.size() && text::IsAsciiDigit(bytes[at]); ++at) {
    // Digits past the limit are still consumed, so the caller finds the separator after them:
    // 1234567 gives 100000 with `at` behind the 7.
    if (number < kLargestNumber) number = std::min(number * 10 + (bytes[at] - '0'), kLargestNumber);
  }
  if (at == start) return std::nullopt;
  return number;
}

// The report that starts at `start` ("ESC [" already matched), and where it ends.
std::optional<CursorPosition> ReportAt(std::string_view bytes, std::size_t start,
                                       std::size_t& end) {
  std::size_t at = start + kIntroducer.size();
  const std::optional<int> row = ReadNumber(bytes, at);
  // Bytes that stop short of a full report fail like a mismatch and stay in place for a later
  // search.
  if (!row || at >= bytes.size() || bytes[at] != ';') return std::nullopt;
  ++at;
  const std::optional<int> column = ReadNumber(bytes, at);
  if (!column || at >= bytes.size() || bytes[at] != 'R') return std::nullopt;
  end = at + 1;
  return CursorPosition{*row, *column};
}

}  // namespace

std::optional<CursorPosition> TakeCursorReport(std::string& bytes) {
  // A sequence that is no report, such as ESC [ A, is stepped over and kept.
  for (std::size_t start = bytes.find(kIntroducer); start != std::string::npos;
       start = bytes.find(kIntroducer, start + 1)) {
    std::size_t end = 0;
    if (const std::optional<CursorPosition> report = ReportAt(bytes, start, end)) {
      bytes.erase(start, end - start);
      return report;
    }
  }
  return std::nullopt;
}

std::optional<CursorPosition> AskCursorPosition(ByteWriter& output, KeySource& input,
                                                std::chrono::milliseconds wait,
                                                std::string& other) {
  using Clock = std::chrono::steady_clock;
  output.Write(kAskPosition);
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    // Rounded up, so 0.4 ms left waits 1 ms instead of counting as expired.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds::zero()) return std::nullopt;
    InputChunk chunk = input.Read(left);
    switch (chunk.status) {
      case InputStatus::kBytes:
        other += chunk.bytes;
        if (std::optional<CursorPosition> report = TakeCursorReport(other)) return report;
        break;
      case InputStatus::kInterrupted:
        break;
      case InputStatus::kTimeout:
      case InputStatus::kEnded:
        return std::nullopt;
    }
  }
}

}  // namespace velmorin::console
