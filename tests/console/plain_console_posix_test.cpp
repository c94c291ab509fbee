/*
 * Checks that PlainConsole gathers printed text into a row and sends it out when the row ends, or
 * while a key is awaited if asked to. MemoryWriter appends what the console writes to the
 * fixture's writes_, which the tests read either joined, through Output, or write by write. Keys
 * come from IdleKeys, or from a pipe in one test; another sends sound to a recording speaker on a
 * fake clock. Finish or the destructor sends a row that was left open, so a test must reach one of
 * them before looking for such a row in the transcript.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/fd_key_source.h"
#include "console/key_reader.h"
#include "console/plain_console.h"
#include "recording_speaker.h"
#include "test_pipe.h"

namespace velmorin::console {
namespace {

using testing::TestPipe;

// Keeps every write, so a test sees both the text and how it was cut into writes.
class MemoryWriter : public ByteWriter {
 public:
  explicit MemoryWriter(std::vector<std::string>* writes) : writes_(writes) {}
  void Write(std::string_view bytes) override { writes_->emplace_back(bytes); }

 private:
  std::vector<std::string>* writes_;
};

// A keyboard that never has a key.
class IdleKeys : public KeySource {
 public:
  InputChunk Read(std::chrono::milliseconds) override { return {}; }
};

class PlainConsoleTest : public ::testing::Test {
 protected:
  std::unique_ptr<PlainConsole> MakeConsole(
      text::TextEncoding encoding = text::TextEncoding::kUtf8) {
    return std::make_unique<PlainConsole>(std::make_unique<MemoryWriter>(&writes_),
                                          std::make_unique<IdleKeys>(), encoding);
  }
  std::string Output() const {
    std::string all;
    for (const std::string& write : writes_) all += write;
    return all;
  }

  // A fixture member, so it outlives the consoles made in a test body, whose destructors may still
  // write to it. Tests that check several consoles in turn clear it in between.
  std::vector<std::string> writes_;
};

const std::string kEighty(80, 'x');

// A dumb terminal: the question is seen while its key is awaited, redrawn after a carriage
// return and padded over what was there; no other control goes out.
TEST_F(PlainConsoleTest, ShowsTheRowWhileAKeyIsAwaitedWhenAskedTo) {
  PlainConsole console(std::make_unique<MemoryWriter>(&writes_), std::make_unique<IdleKeys>(),
                       text::TextEncoding::kUtf8, nullptr, /*show_row_while_waiting=*/true);
  console.Print("Name: [abc]", false);
  console.PollKey();
  console.PollKey();  // unchanged: nothing again
  EXPECT_EQ(Output(), "\rName: [abc]");
  // Size? replaces the five columns of Name: and the rest of the row stays, which gives Size?
  // [abc].
  console.SetCursor(1, 1);
  console.Print("Size?", false);
  console.PollKey();
  EXPECT_EQ(Output(), "\rName: [abc]\rSize? [abc]");
  console.SetCursor(1, 1);
  // Here blanks overwrite the old text. The redraw pads W? to the 11 columns shown before, and the
  // end of the row draws it once more without the padding. Done was not shown during a wait, so it
  // goes out with no carriage return.
  console.Print("W?          ", false);
  console.PollKey();
  console.Print("", true);
  console.Print("Done", true);
  EXPECT_EQ(Output(), "\rName: [abc]\rSize? [abc]\rW?         \rW?\nDone\n");
}

TEST_F(PlainConsoleTest, TranscriptShowsWhatEachRowFinallyShows) {
  struct Row {
    const char* name;
    std::function<void(PlainConsole&)> act;
    std::string expected;
  } const rows[] = {
      {"line end writes the row", [](PlainConsole& c) { c.Print("Hello", true); }, "Hello\n"},
      {"row in pieces",
       [](PlainConsole& c) {
         c.Print("Hel", false);
         c.Print("lo", true);
       },
       "Hello\n"},
      {"redrawn in place",
       [](PlainConsole& c) {
         c.Print("Converting:  9%", false);
         // Column 13 is the second blank before the 9, so 100% fills columns 13 to 16.
         c.SetCursor(c.CurrentRow(), 13);
         c.Print("100%", false);
       },
       "Converting: 100%\n"},
      {"cleared row shows only the last text",
       [](PlainConsole& c) {
         c.Print("Do you want to overwrite (Y/N)?", false);
         c.SetCursor(c.CurrentRow(), 1);
         // The blanks cover the 31 columns of the question; without them its tail would show after
         // Finished!.
         c.Print(std::string(79, ' '), false);
         c.SetCursor(c.CurrentRow(), 1);
         c.Print("Finished!", true);
       },
       "Finished!\n"},
      {"blank rows that end are kept",
       [](PlainConsole& c) {
         c.Print("", true);
         c.Print("   ", true);
         c.Print("a", true);
       },
       "\n\na\n"},
      {"trailing spaces and byte 255 removed",
       [](PlainConsole& c) { c.Print("ab \xff \xff", true); }, "ab\n"},
      {"wrap past column 80", [](PlainConsole& c) { c.Print(kEighty + "yz", true); },
       kEighty + "\nyz\n"},
      {"exactly 80 then a line end is one row", [](PlainConsole& c) { c.Print(kEighty, true); },
       kEighty + "\n"},
      {"cursor moved back after column 80 stays on the row",
       [](PlainConsole& c) {
         c.Print(kEighty, false);
         // After 80 characters the cursor still counts as on the same row, since the wrap waits
         // for a further character. Otherwise the a would land on a second row.
         c.SetCursor(c.CurrentRow(), 1);
         c.Print("a", true);
       },
       "a" + kEighty.substr(1) + "\n"},
      {"columns beyond the screen are kept on it",
       [](PlainConsole& c) {
         // Column 500 becomes 80, so a takes the last column and b wraps to the next row. Column
         // -3 becomes 1, and c replaces b: the row given as 1 does not lead back to the row
         // already ended.
         c.SetCursor(1, 500);
         c.Print("ab", false);
         c.SetCursor(1, -3);
         c.Print("c", true);
       },
       std::string(79, ' ') + "a\nc\n"},
      {"sounds write nothing",
       [](PlainConsole& c) {
         c.Print("a", false);
         c.Beep();
         c.Tone(440, Ticks(2));
         c.Tune("O2C8D16E16F16O3C8O1C16P4");
         c.Print("b", true);
       },
       "ab\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writes_.clear();
    auto console = MakeConsole();
    row.act(*console);
    console->Finish();
    EXPECT_EQ(Output(), row.expected);
  }
}

TEST_F(PlainConsoleTest, EachRowIsOneWriteWhenItEnds) {
  auto console = MakeConsole();
  console->Print("Title", true);
  console->Print("Question?", false);
  EXPECT_EQ(writes_, std::vector<std::string>{"Title\n"});
  console->Print(" y", true);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(writes_, (std::vector<std::string>{"Title\n", "Question? y\n"}));
}

TEST_F(PlainConsoleTest, UnfinishedRowIsWrittenOnceAtTheEnd) {
  {
    auto console = MakeConsole();
    console->Print("Finished!", false);
    console->Finish();
    console->Finish();
  }
  EXPECT_EQ(Output(), "Finished!\n");
  writes_.clear();
  {
    auto console = MakeConsole();
    console->Print("bye", false);
  }
  EXPECT_EQ(Output(), "bye\n") << "the destructor finishes";
  writes_.clear();
  // The temporary console dies at the end of this statement, so its destructor has run before the
  // check.
  MakeConsole()->Print("  ", false);
  EXPECT_EQ(Output(), "") << "a blank unfinished row adds no line";
}

TEST_F(PlainConsoleTest, TextGoesOutInTheChosenEncoding) {
  // Byte 0xFF is a no-break space: the inner one is kept, the last one is dropped with the
  // trailing blanks of the row. 0x94 and 0xDB become ö and █ in UTF-8 and stay single bytes in
  // code page 437.
  const std::string text = "K\x94r \xff\xdb\xff";
  MakeConsole(text::TextEncoding::kUtf8)->Print(text, true);
  EXPECT_EQ(Output(), "Kör \u00a0█\n");
  writes_.clear();
  MakeConsole(text::TextEncoding::kCp437)->Print(text, true);
  EXPECT_EQ(Output(), "K\x94r \xff\xdb\n");
}

TEST_F(PlainConsoleTest, CurrentRowCountsEndedRowsUpToTheBottom) {
  auto console = MakeConsole();
  EXPECT_EQ(console->CurrentRow(), 1);
  console->Print("a", true);
  // 81 characters starting on row 2 wrap once, which puts the cursor on row 3.
  console->Print(kEighty + "b", false);
  EXPECT_EQ(console->CurrentRow(), 3);
  console->SetCursor(3, 40);
  EXPECT_EQ(console->CurrentRow(), 3);
  for (int i = 0; i < 30; ++i) console->Print("", true);
  EXPECT_EQ(console->CurrentRow(), PlainConsole::kRows);
}

TEST_F(PlainConsoleTest, KeysFromAPipeThenEscOnceItEnds) {
  TestPipe pipe;
  PlainConsole console(std::make_unique<MemoryWriter>(&writes_),
                       std::make_unique<FdKeySource>(pipe.ReadEnd()), text::TextEncoding::kUtf8);
  EXPECT_EQ(console.PollKey(), "") << "an idle keyboard answers within the key wait";
  // CR and LF count as one Enter, ESC [ A is Up, and the two bytes C3 A9 are é, 0x82 in code page
  // 437.
  pipe.Send("y\r\n\x1b[A\xc3\xa9");
  pipe.CloseWriteEnd();
  std::vector<std::string> keys;
  // Four keys and four Esc make eight, one for each poll; an empty answer would leave the list
  // short.
  for (int i = 0; i < 8; ++i) {
    std::string key = console.PollKey();
    if (!key.empty()) keys.push_back(key);
  }
  const std::string esc = "\x1b";
  EXPECT_EQ(keys, (std::vector<std::string>{"y", "\r", std::string{'\0', kScanUp}, "\x82", esc, esc,
                                            esc, esc}));
  EXPECT_EQ(Output(), "") << "keys are not echoed";
}

// With a speaker (the sound card, when the output is a pipe) tones and tunes sound and take
// their time; the bell waits for a sounding tone but writes no byte into the transcript.
TEST_F(PlainConsoleTest, TonesAndTunesGoToTheSpeakerAndTheBellWritesNothing) {
  velmorin::testing::FakeClock clock;
  velmorin::testing::RecordingSpeaker speaker(clock);
  // The console owns these forwarding objects, while the speaker and clock behind them stay with
  // the test, which inspects them.
  PlainConsole::Sound sound{std::make_unique<velmorin::testing::ForwardingSpeaker>(&speaker),
                            std::make_unique<velmorin::testing::ForwardingClock>(&clock),
                            {}};
  PlainConsole console(std::make_unique<MemoryWriter>(&writes_), std::make_unique<IdleKeys>(),
                       text::TextEncoding::kUtf8, nullptr, false, std::move(sound));
  console.Tone(440, Ticks(1));
  console.Beep();
  EXPECT_EQ(clock.Elapsed(), std::chrono::nanoseconds(54945055));
  console.Tune("MLO2C8");
  // The note starts where the tone ended and lasts 250 ms, so the clock stands at 304945055 ns
  // afterwards.
  EXPECT_EQ(speaker.Events().back(),
            velmorin::testing::SoundAt(std::chrono::nanoseconds(54945055), 262,
                                       std::chrono::milliseconds(250)));
  EXPECT_EQ(clock.Elapsed(), std::chrono::nanoseconds(54945055) + std::chrono::milliseconds(250));
  EXPECT_TRUE(writes_.empty());
}

}  // namespace
}  // namespace velmorin::console
