/*
 * Checks the bytes that Cp437Lines hands on when it is given UTF-8 lines. RecordedFile stands
 * behind it as the LineSink and joins what arrives into one string, so the expected bytes do not
 * depend on how many calls brought them. It also notes where the last piece began, which shows
 * whether ASCII text was passed on without a copy.
 */
#include "engine/readable/cp437_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace velmorin::readable {
namespace {

// The text file's bytes, each line ended by CR LF.
class RecordedFile final : public engine::LineSink {
 public:
  void Write(std::string_view bytes) override {
    bytes_ += bytes;
    // Kept to be compared with the caller's pointer and not read through, since the text may be
    // gone by then.
    last_write = bytes.data();
  }
  void EndLine() override { bytes_ += "\r\n"; }
  void WriteLines(std::string_view lines) override {
    bytes_ += lines;
    last_write = lines.data();
  }

  std::string bytes_;
  const char* last_write = nullptr;
};

struct Row {
  const char* name;
  std::string line;   // UTF-8
  std::string bytes;  // code page 437
};

// A hex escape takes in all hex digits that follow it, so a literal is split where the next
// character is one, as between \x80 and the letter a.
const Row kRows[] = {
    {"ASCII", "Plain text ~", "Plain text ~"},
    {"box drawing", "╔══╗ ─│", "\xC9\xCD\xCD\xBB \xC4\xB3"},
    {"letters", "Köln Ça ß π",
     "K\x94ln \x80"
     "a \xE1 \xE3"},
    {"the no-break space", "1\u00A0000",
     "1\xFF"
     "000"},
    {"the bullet and its look-alike", "• ∙", "\xF9 \xF9"},
    {"a character the layout should not have written", "ﬁ…中", "fi...?"},
    {"not UTF-8", "a\xC3(b", "a?(b"},
};

TEST(Cp437LinesTest, LinesAreWrittenInCodePage437) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    RecordedFile file;
    Cp437Lines lines(file);
    lines.Write(row.line);
    lines.EndLine();
    lines.WriteLines(row.line + "\r\n" + row.line + "\r\n");
    EXPECT_EQ(file.bytes_, row.bytes + "\r\n" + row.bytes + "\r\n" + row.bytes + "\r\n");
    // Written a byte at a time, characters cut between the pieces.
    RecordedFile bytewise;
    Cp437Lines cut(bytewise);
    for (const char b : row.line) cut.Write(std::string_view(&b, 1));
    cut.EndLine();
    EXPECT_EQ(bytewise.bytes_, row.bytes + "\r\n");
  }
}

TEST(Cp437LinesTest, ACharacterCutOffByTheLineEndIsNoForm) {
  RecordedFile file;
  Cp437Lines lines(file);
  // E2 95 90 is ═, byte CD in the table above. The line end cuts it, so E2 95 gives one '?' and
  // the lone 90 on the next line another; bytes held past EndLine would join up as CD there.
  lines.Write("ab\xE2\x95");
  lines.EndLine();
  lines.Write(
      "\x90"
      "c");
  lines.EndLine();
  EXPECT_EQ(file.bytes_, "ab?\r\n?c\r\n");
}

TEST(Cp437LinesTest, AsciiIsNotCopied) {
  RecordedFile file;
  Cp437Lines lines(file);
  const std::string line = "a line of ASCII only, long enough for words of eight";
  lines.Write(line);
  EXPECT_EQ(file.last_write, line.data());
  const std::string block = line + "\r\n" + line + "\r\n";
  lines.WriteLines(block);
  EXPECT_EQ(file.last_write, block.data());
}

}  // namespace
}  // namespace velmorin::readable
