/*
 * Drives a TerminalConsole through fake parts and checks the exact bytes it sends, and when. The
 * parts hold pointers into the fixture: a test queues input in keys_, acts on the console, then
 * reads writes_, drains_ or the speaker's events. Clock and speaker share one fake time, so tones
 * and tunes take no real time. The console must go before the fixture, and several tests destroy
 * it early because its end also writes or waits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/terminal_console.h"
#include "recording_speaker.h"

namespace velmorin::console {
namespace {

using testing::FakeClock;
using testing::ForwardingClock;
using testing::ForwardingSpeaker;
using testing::RecordingSpeaker;

constexpr CursorPosition kTopLeft{1, 1};

struct Write {
  std::string bytes;
  Clock::Duration at;  // by the fake clock
};

// Keeps one entry per call, so tests can count the writes as well as compare their bytes.
class RecordingWriter : public ByteWriter {
 public:
  // Inside this class the name Write means the method, so the type needs "struct" before it.
  RecordingWriter(std::vector<struct Write>* writes, const FakeClock* clock)
      : writes_(writes), clock_(clock) {}
  void Write(std::string_view bytes) override {
    writes_->push_back({std::string(bytes), clock_->Elapsed()});
  }

 private:
  std::vector<struct Write>* writes_;
  const FakeClock* clock_;
};

// Each queued string is one read, however many keys it holds. The timeout is ignored: an empty
// queue answers at once, so waiting for a cursor report that is not queued ends without delay.
class QueuedKeys : public KeySource {
 public:
  explicit QueuedKeys(std::deque<std::string>* bytes) : bytes_(bytes) {}
  InputChunk Read(std::chrono::milliseconds) override {
    if (bytes_->empty()) return {};
    InputChunk chunk{InputStatus::kBytes, bytes_->front()};
    bytes_->pop_front();
    return chunk;
  }

 private:
  std::deque<std::string>* bytes_;
};

class FakeMode : public TerminalMode {
 public:
  explicit FakeMode(bool* resumed, int* drains = nullptr) : resumed_(resumed), drains_(drains) {}
  // Reading the flag clears it, so one resume is reported once.
  bool TakeResumed() override { return std::exchange(*resumed_, false); }
  void DropLateCursorReport(std::chrono::steady_clock::time_point) override {
    if (drains_ != nullptr) ++*drains_;
  }

 private:
  bool* resumed_;
  int* drains_;
};

class TerminalConsoleTest : public ::testing::Test {
 protected:
  // By default the console knows its start and has no need to ask. Pass nullopt and true for one
  // that must ask the terminal where its cursor is.
  std::unique_ptr<TerminalConsole> MakeConsole(int height = 25,
                                               std::optional<CursorPosition> start = kTopLeft,
                                               bool can_locate_cursor = false) {
    TerminalConsole::Parts parts;
    parts.mode = std::make_unique<FakeMode>(&resumed_, &drains_);
    parts.can_locate_cursor = can_locate_cursor;
    parts.output = std::make_unique<RecordingWriter>(&writes_, &clock_);
    parts.keys = std::make_unique<QueuedKeys>(&keys_);
    parts.speaker = std::make_unique<ForwardingSpeaker>(&speaker_);
    parts.clock = std::make_unique<ForwardingClock>(&clock_);
    return std::make_unique<TerminalConsole>(std::move(parts), text::TextEncoding::kUtf8, height,
                                             start);
  }
  // The writes made by `act`, which must be one at most.
  std::string WrittenBy(const std::function<void()>& act) {
    const std::size_t before = writes_.size();
    act();
    EXPECT_LE(writes_.size(), before + 1) << "one write per call at most";
    return writes_.size() == before ? "" : writes_.back().bytes;
  }

  std::vector<Write> writes_;
  std::deque<std::string> keys_;
  bool resumed_ = false;
  int drains_ = 0;
  FakeClock clock_;
  // Must stay below clock_, which it is built from: members are initialised in the order of their
  // declaration.
  RecordingSpeaker speaker_{clock_};
};

TEST_F(TerminalConsoleTest, EachCallSendsWhatChangedInOneWrite) {
  auto console = MakeConsole();
  TerminalConsole& c = *console;
  // The row is 80 wide, so the 81st x goes to the next row after a line end of its own.
  EXPECT_EQ(WrittenBy([&] { c.Print(std::string(81, 'x'), true); }),
            std::string(80, 'x') + "\r\nx\r\n");
  // Joins what the three calls send, so it does not matter which of them sends a byte. From "0%"
  // to "1%" only the digit at column 2 differs, and the cursor is already visible, which leaves
  // the move, "1" and the return.
  const auto progress = [&](const char* text) {
    std::string sent = WrittenBy([&] { c.SetCursor(c.CurrentRow(), 2); });
    sent += WrittenBy([&] { c.Print(text, false); });
    sent += WrittenBy([&] { c.SetCursor(c.CurrentRow(), 1, true); });
    return sent;
  };
  EXPECT_EQ(progress("0% completed."), "\x1b[2G0% completed.\r\x1b[?25h");
  EXPECT_EQ(progress("0% completed."), "") << "a redraw of the same text";
  EXPECT_EQ(progress("1% completed."), "\x1b[2G1\r");
}

std::string AllWritten(const std::vector<Write>& writes) {
  std::string all;
  for (const Write& write : writes) all += write.bytes;
  return all;
}

// A run that asks nothing asks the terminal nothing; the first question asks it once, its
// cursor placed, and keys typed meanwhile are kept.
TEST_F(TerminalConsoleTest, AsksWhereTheCursorIsWhenTheFirstKeyIsAwaited) {
  auto console = MakeConsole(25, std::nullopt, true);
  console->Print("banner", true);
  EXPECT_EQ(AllWritten(writes_).find("\x1b[6n"), std::string::npos);
  // Key and cursor report arrive in one read; the poll must return the y and take the row, 7, from
  // the rest.
  keys_.push_back("y\x1b[7;9R");
  console->SetCursor(1, 9);
  EXPECT_EQ(console->PollKey(), "y");
  // With no known start the first print begins with a return. SetCursor sends only a column,
  // though a line end has left row 1.
  EXPECT_EQ(AllWritten(writes_), "\rbanner\r\n\x1b[9G\x1b[6n");
  EXPECT_EQ(console->CurrentRow(), 7);
  EXPECT_EQ(console->PollKey(), "");
  // The question starts at byte 9 + 4 = 13 and is 4 long, so a search from 20 finds only a second
  // one.
  EXPECT_EQ(AllWritten(writes_).find("\x1b[6n", 20), std::string::npos) << "asked once";
  console.reset();
  EXPECT_EQ(drains_, 0) << "nothing left to wait for";
}

// An answer that did not come in time is no key when it comes (CSI 1;5R reads as Ctrl+F3);
// one that never came is waited for at the end.
TEST_F(TerminalConsoleTest, ALateAnswerIsNoKeyAndAMissingOneIsAwaitedAtTheEnd) {
  auto console = MakeConsole(25, std::nullopt, true);
  EXPECT_EQ(console->PollKey(), "") << "no answer in time";
  // Two reads with the same bytes: the first is taken as the answer still owed, the second has no
  // question left and is a key.
  keys_.push_back("\x1b[1;5R");
  keys_.push_back("\x1b[1;5R");
  EXPECT_EQ(console->PollKey(), "");
  // Built from a list of characters, since a string literal would end at the leading zero.
  EXPECT_EQ(console->PollKey(), std::string({'\0', '\x60'})) << "a second one is Ctrl+F3";
  console.reset();
  EXPECT_EQ(drains_, 0);

  auto unanswered = MakeConsole(25, std::nullopt, true);
  EXPECT_EQ(unanswered->PollKey(), "");
  unanswered.reset();
  EXPECT_EQ(drains_, 1);
}

TEST_F(TerminalConsoleTest, ThePollPlacesTheCursorThenReadsAKey) {
  auto console = MakeConsole();
  keys_.push_back("\x1b[A");
  // SetCursor alone sends nothing here; the move is held back until the poll.
  EXPECT_EQ(WrittenBy([&] { console->SetCursor(1, 62); }), "");
  std::string key;
  EXPECT_EQ(WrittenBy([&] { key = console->PollKey(); }), "\x1b[62G");
  EXPECT_EQ(key, std::string({'\0', kScanUp}));
  EXPECT_EQ(WrittenBy([&] { key = console->PollKey(); }), "") << "the cursor is in place";
  EXPECT_EQ(key, "");
}

TEST_F(TerminalConsoleTest, TheBellWaitsForTheSoundingTone) {
  auto console = MakeConsole();
  // 18.2 ticks are one second. Tone returns without waiting, so it is Beep that moves the fake
  // clock to the tone's end before it writes.
  console->Tone(1000, Ticks(18.2));
  EXPECT_TRUE(writes_.empty());
  console->Beep();
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(writes_[0].bytes, "\a");
  EXPECT_EQ(writes_[0].at, std::chrono::seconds(1));
}

TEST_F(TerminalConsoleTest, TheTunePlaysWithTheCursorInPlaceAndReturnsWhenDone) {
  auto console = MakeConsole();
  console->SetCursor(1, 10);
  console->Tune("O2C8");
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(writes_[0].bytes, "\x1b[10G");
  // Time zero shows that the cursor was placed before the tune began, not after it.
  EXPECT_EQ(writes_[0].at, Clock::Duration::zero());
  ASSERT_FALSE(speaker_.Events().empty());
  EXPECT_EQ(speaker_.Events()[0].frequency_hz, 262);
  EXPECT_GE(clock_.Elapsed(), std::chrono::milliseconds(250));
}

TEST_F(TerminalConsoleTest, AfterAStopAndContinueTheRowIsDrawnAgain) {
  auto console = MakeConsole();
  console->Print("Question?", false);
  console->SetCursor(1, 11, true);
  resumed_ = true;
  // The whole row is sent again, then the column and the cursor's visibility, as nothing on the
  // screen can be relied on after a stop.
  EXPECT_EQ(WrittenBy([&] { console->PollKey(); }), "\rQuestion?\x1b[11G\x1b[?25h");
  EXPECT_EQ(WrittenBy([&] { console->PollKey(); }), "");
}

TEST_F(TerminalConsoleTest, RowsStartWhereTheTerminalSaidAndStopAtItsBottom) {
  struct Row {
    const char* name;
    int height;
    std::optional<CursorPosition> start;
    int line_ends;
    int first_row;
    int last_row;
  } const rows[] = {
      {"reported row", 25, CursorPosition{10, 1}, 3, 10, 13},
      {"height unknown: 25 rows", 0, CursorPosition{24, 1}, 3, 24, 25},
      {"no report: row 1", 25, std::nullopt, 2, 1, 3},
      {"a taller terminal", 60, CursorPosition{50, 1}, 20, 50, 60},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto console = MakeConsole(row.height, row.start);
    EXPECT_EQ(console->CurrentRow(), row.first_row);
    for (int i = 0; i < row.line_ends; ++i) console->Print("", true);
    EXPECT_EQ(console->CurrentRow(), row.last_row);
  }
}

TEST_F(TerminalConsoleTest, TheShellGoesOnWhereTheCursorIs) {
  // The temporary console is destroyed at the end of this statement, and that is what sends the
  // pending move.
  MakeConsole()->SetCursor(1, 30);
  ASSERT_FALSE(writes_.empty());
  EXPECT_EQ(writes_.back().bytes, "\x1b[30G");
}

}  // namespace
}  // namespace velmorin::console
