/*
 * Tests the two halves of finding the cursor through the terminal: TakeCursorReport, which cuts a
 * report out of a string of input, and AskCursorPosition, which sends the request and reads until
 * the answer comes. The second is driven without a terminal, by a writer that collects the request
 * and a key source that plays back a script. Both tests also check that bytes which are not part
 * of the report are kept, since they are keys the user typed meanwhile.
 */
#include "console/cursor_report.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace velmorin::console {
namespace {

TEST(CursorReportTest, TakesTheReportAndLeavesEverythingElse) {
  struct Row {
    const char* name;
    // Input is ESC [ row ; column R with other bytes around it: "ab", ESC [12;40R, "cd" gives row
    // 12, column 40 and leaves "abcd". Forty nines for the row come out as 100000 rather than
    // overflowing.
    std::string bytes;
    std::optional<CursorPosition> expected;
    std::string left;
  } const rows[] = {
      {"the report alone", "\x1b[5;1R", CursorPosition{5, 1}, ""},
      {"keys around it", "ab\x1b[12;40Rcd", CursorPosition{12, 40}, "abcd"},
      {"an arrow key before it", "\x1b[A\x1b[3;4R", CursorPosition{3, 4}, "\x1b[A"},
      {"the first of two", "\x1b[2;2R\x1b[9;9R", CursorPosition{2, 2}, "\x1b[9;9R"},
      {"unfinished", "x\x1b[5;", std::nullopt, "x\x1b[5;"},
      {"one number only", "\x1b[5R", std::nullopt, "\x1b[5R"},
      {"an empty row", "\x1b[;5R", std::nullopt, "\x1b[;5R"},
      {"no report", "hello", std::nullopt, "hello"},
      {"a flood of digits stays in range", "\x1b[" + std::string(40, '9') + ";1R",
       CursorPosition{100000, 1}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A copy, because TakeCursorReport removes the report from the string it is given and the
    // table is const.
    std::string bytes = row.bytes;
    const std::optional<CursorPosition> report = TakeCursorReport(bytes);
    // Stops here on a mismatch, so that row.expected is not read below when it is empty.
    ASSERT_EQ(report.has_value(), row.expected.has_value());
    if (report) {
      EXPECT_EQ(report->row, row.expected->row);
      EXPECT_EQ(report->column, row.expected->column);
    }
    EXPECT_EQ(bytes, row.left);
  }
}

class RecordingWriter : public ByteWriter {
 public:
  void Write(std::string_view bytes) override { written_ += bytes; }
  std::string written_;
};

// Gives its chunks in order, then times out (or ends).
class ScriptedSource : public KeySource {
 public:
  ScriptedSource(std::vector<InputChunk> chunks, InputStatus afterwards)
      : chunks_(chunks.begin(), chunks.end()), afterwards_(afterwards) {}
  InputChunk Read(std::chrono::milliseconds wait) override {
    // Each wait asked for is kept, so the test can check it against the time limit.
    waits_.push_back(wait);
    // Once the script is used up, every further read gives this same status, so it has to be one
    // that ends the wait.
    if (chunks_.empty()) return {afterwards_, {}};
    InputChunk chunk = chunks_.front();
    chunks_.pop_front();
    return chunk;
  }
  std::vector<std::chrono::milliseconds> waits_;

 private:
  std::deque<InputChunk> chunks_;
  InputStatus afterwards_;
};

InputChunk Bytes(std::string bytes) {
  return {InputStatus::kBytes, std::move(bytes)};
}

TEST(CursorReportTest, AsksAndWaitsForTheAnswerKeepingTypedKeys) {
  struct Row {
    const char* name;
    std::vector<InputChunk> chunks;
    InputStatus afterwards;
    std::optional<int> row;
    std::string typed;
  } const rows[] = {
      {"answer in pieces after a key",
       {Bytes("x"), Bytes("\x1b[7;"), Bytes("1Ry")},
       InputStatus::kTimeout,
       7,
       "xy"},
      {"a signal does not end the wait",
       {{InputStatus::kInterrupted, {}}, Bytes("\x1b[3;1R")},
       InputStatus::kTimeout,
       3,
       ""},
      {"no answer in time", {Bytes("q")}, InputStatus::kTimeout, std::nullopt, "q"},
      {"input ended", {}, InputStatus::kEnded, std::nullopt, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingWriter output;
    ScriptedSource input(row.chunks, row.afterwards);
    std::string typed;
    const std::optional<CursorPosition> report =
        AskCursorPosition(output, input, std::chrono::milliseconds(200), typed);
    // ESC [6n is the standard request for a cursor position report, and it must go out exactly
    // once.
    EXPECT_EQ(output.written_, "\x1b[6n");
    ASSERT_EQ(report.has_value(), row.row.has_value());
    if (report) {
      EXPECT_EQ(report->row, *row.row);
    }
    // In the first row the answer is spread over three reads, "x", ESC [7; and "1Ry", and the keys
    // on both sides of it are joined to "xy".
    EXPECT_EQ(typed, row.typed);
    // No single read may wait longer than the 200 ms allowed for the whole answer.
    for (const auto wait : input.waits_) EXPECT_LE(wait.count(), 200);
  }
}

}  // namespace
}  // namespace velmorin::console
