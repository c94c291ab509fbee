/*
 * Checks how KeyReader turns chunks of input into keys, one PollKey call at a time. A
 * ScriptedSource stands in for the keyboard and hands over one chunk per Read, so the passing of
 * time is written as a number of timeout chunks. The table pairs such a script with the answer
 * expected from each poll, where an empty string means no key yet.
 */
#include "console/key_reader.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace velmorin::console {
namespace {

// Hands out scripted chunks; once they run out, every wait times out.
class ScriptedSource : public KeySource {
 public:
  // The counter stays with the test because the reader takes ownership of the source; it must
  // outlive the source.
  explicit ScriptedSource(std::vector<InputChunk> chunks, int* reads)
      : chunks_(chunks.begin(), chunks.end()), reads_(reads) {}

  InputChunk Read(std::chrono::milliseconds) override {
    ++*reads_;
    if (chunks_.empty()) return {InputStatus::kTimeout, {}};
    InputChunk chunk = chunks_.front();
    chunks_.pop_front();
    return chunk;
  }

 private:
  std::deque<InputChunk> chunks_;
  int* reads_;
};

InputChunk Bytes(std::string bytes) {
  return {InputStatus::kBytes, std::move(bytes)};
}
const InputChunk kTimeout{InputStatus::kTimeout, {}};
const InputChunk kInterrupted{InputStatus::kInterrupted, {}};
const InputChunk kEnded{InputStatus::kEnded, {}};
const std::string kEsc = "\x1b";
const std::string kUp{'\0', 'H'};
const std::string kLeft{'\0', 'K'};
const std::string kAltX{'\0', 0x2D};

TEST(KeyReaderTest, PollsInOrder) {
  struct Row {
    const char* name;
    std::vector<InputChunk> chunks;
    // A lone ESC is held through three timeouts and given up as Esc at the fourth. In the row
    // where [ comes late there are six timeouts in all, yet Left still comes, because the count
    // starts anew at that byte. A sequence cut off by the end falls apart into its bytes: Esc, [
    // and 1.
    std::vector<std::string> polls;
  } const rows[] = {
      {"lone ESC becomes Esc when the escape wait has passed",
       {Bytes("\x1b"), kTimeout, kTimeout, kTimeout, kTimeout},
       {"", "", "", "", kEsc}},
      {"the rest of an arrow late over a slow link completes it",
       {Bytes("\x1b"), kTimeout, kTimeout, kTimeout, Bytes("[D")},
       {"", "", "", "", kLeft}},
      {"each byte of a sequence starts the wait again",
       {Bytes("\x1b"), kTimeout, kTimeout, kTimeout, Bytes("["), kTimeout, kTimeout, kTimeout,
        Bytes("D")},
       {"", "", "", "", "", "", "", "", kLeft}},
      {"Alt+letter is an extended key, not Esc", {Bytes("\x1bx")}, {kAltX, ""}},
      {"rest of a sequence in the next read", {Bytes("\x1b"), Bytes("[A")}, {"", kUp}},
      {"keys of one read come one per poll", {Bytes("ab")}, {"a", "b", ""}},
      {"a signal returns at once and keeps what is held",
       {Bytes("\x1b["), kInterrupted, Bytes("A")},
       {"", "", kUp}},
      {"CR and LF in separate reads are one Enter", {Bytes("\r"), Bytes("\n")}, {"\r", ""}},
      {"keys before the end come first",
       {Bytes("y\x1b[1"), kEnded},
       {"y", kEsc, "[", "1", kEsc, kEsc}},
      {"ended input is Esc forever", {kEnded}, {kEsc, kEsc, kEsc}},
      {"a read error after keys", {Bytes("n"), kEnded}, {"n", kEsc, kEsc}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int reads = 0;
    // A new reader per row, so bytes held back in one row cannot reach the next.
    KeyReader reader(std::make_unique<ScriptedSource>(row.chunks, &reads),
                     text::TextEncoding::kUtf8);
    std::vector<std::string> polls;
    for (std::size_t i = 0; i < row.polls.size(); ++i) polls.push_back(reader.PollKey());
    EXPECT_EQ(polls, row.polls);
  }
}

TEST(KeyReaderTest, EndedInputIsNotReadAgain) {
  int reads = 0;
  KeyReader reader(std::make_unique<ScriptedSource>(std::vector{kEnded}, &reads),
                   text::TextEncoding::kUtf8);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(reader.PollKey(), kEsc);
  // The reader has to remember the end: once the script has run out, the source would answer with
  // timeouts, not with the end again.
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace velmorin::console
