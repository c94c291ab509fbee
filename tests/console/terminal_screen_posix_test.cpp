/*
 * Checks that drawing through TerminalScreen sends few bytes and still leaves the right picture.
 * The table tests compare exact output: each case builds its own screen, draws, and takes the
 * pending bytes with TakeOutput. The last test drives TerminalScreen and a simple model with the
 * same random steps, feeds the bytes to a terminal emulator, and compares cells and cursor at the
 * end. Rows and columns count from 1, and the program's rows are 80 columns wide even on a wider
 * terminal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/terminal_screen.h"
#include "text/cp437.h"
#include "vterm_screen.h"

namespace velmorin::console {
namespace {

using testing::VtermScreen;

constexpr CursorPosition kTopLeft{1, 1};
// Exactly one full row, so a single further character is what forces a wrap.
const std::string kEighty(80, 'x');

TEST(TerminalScreenTest, SendsOnlyWhatChanges) {
  struct Row {
    const char* name;
    std::function<void(TerminalScreen&)> before;  // drawn first; its bytes are not looked at
    std::function<void(TerminalScreen&)> act;
    // Only the bytes sent by `act`, compared exactly, so a needless cursor move fails the case as
    // well.
    std::string expected;
  } const rows[] = {
      {"text goes out as it is", [](TerminalScreen&) {},
       [](TerminalScreen& s) { s.Print("Hello", false); }, "Hello"},
      {"the same text again sends nothing", [](TerminalScreen& s) { s.Print("Hello", false); },
       [](TerminalScreen& s) {
         // Going back over equal text costs nothing, not even the move, because no cell differs
         // and nothing asks for the cursor to be placed.
         s.MoveTo(1);
         s.Print("Hello", false);
       },
       ""},
      {"a new percentage sends its digit and the moves",
       [](TerminalScreen& s) {
         s.MoveTo(2);
         s.Print("57% completed.", false);
         s.MoveTo(1);
         s.ShowCursor();
       },
       [](TerminalScreen& s) {
         // Column 2 already holds "5", so the first difference is "8" in column 3. That gives a
         // move to 3, the digit, and a carriage return for column 1; the cursor is already
         // visible, so it is not switched on again.
         s.MoveTo(2);
         s.Print("58% completed.", false);
         s.MoveTo(1);
         s.ShowCursor();
       },
       "\x1b[3G8\r"},
      {"unchanged cells between changes are skipped by a move",
       [](TerminalScreen& s) { s.Print("abcdefgh", false); },
       [](TerminalScreen& s) {
         // After "X" the terminal's cursor is on column 2, while the next changed cell is column
         // 8, so one move replaces resending "bcdefg".
         s.MoveTo(1);
         s.Print("Xbcdefgh", false);
         s.MoveTo(8);
         s.Print("Y", false);
       },
       "\rX\x1b[8GY"},
      {"a cursor move alone waits until the cursor is placed", [](TerminalScreen&) {},
       [](TerminalScreen& s) {
         s.MoveTo(40);
         s.MoveTo(62);
       },
       ""},
      {"placing the cursor moves it", [](TerminalScreen&) {},
       [](TerminalScreen& s) {
         s.MoveTo(62);
         s.PlaceCursor();
       },
       "\x1b[62G"},
      {"the cursor is switched on once", [](TerminalScreen&) {},
       [](TerminalScreen& s) {
         // ShowCursor also places the cursor: the second call sends just the move to column 5.
         s.ShowCursor();
         s.MoveTo(5);
         s.ShowCursor();
       },
       "\x1b[?25h\x1b[5G"},
      {"a line end is CR LF", [](TerminalScreen&) {},
       [](TerminalScreen& s) { s.Print("ab", true); }, "ab\r\n"},
      {"text past column 80 goes on on the next row", [](TerminalScreen&) {},
       [](TerminalScreen& s) { s.Print(kEighty + "yz", false); }, kEighty + "\r\nyz"},
      {"a full row and a line end make one line end", [](TerminalScreen&) {},
       [](TerminalScreen& s) { s.Print(kEighty, true); }, kEighty + "\r\n"},
      {"a new row is drawn in full: it may show anything",
       [](TerminalScreen& s) { s.Print("   ", true); },
       [](TerminalScreen& s) { s.Print("   ", false); }, "   "},
      {"the bell does not move the cursor", [](TerminalScreen&) {},
       [](TerminalScreen& s) {
         s.MoveTo(9);
         s.Bell();
       },
       "\a"},
      {"after Forget the row and the cursor go out again",
       [](TerminalScreen& s) {
         s.Print("ab", false);
         s.MoveTo(5);
         s.Print("e", false);
         s.ShowCursor();
       },
       [](TerminalScreen& s) {
         // Columns 3 and 4 were never drawn, so the repeat jumps from "ab" to column 5. After "e"
         // the cursor already stands on column 6, where the program has it, and needs no further
         // move.
         s.Forget();
         s.PlaceCursor();
       },
       "\rab\x1b[5Ge\x1b[?25h"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TerminalScreen screen(text::TextEncoding::kUtf8, 25, &kTopLeft);
    row.before(screen);
    // Drops the bytes of the preparation, while the screen keeps its record of what the terminal
    // shows.
    screen.TakeOutput();
    row.act(screen);
    EXPECT_EQ(screen.TakeOutput(), row.expected);
  }
}

TEST(TerminalScreenTest, WithoutAReportTheFirstDrawingStartsAtColumnOne) {
  // With no cursor report the real column is unknown, so a carriage return must come before the
  // first character; the row is taken as 1.
  TerminalScreen screen(text::TextEncoding::kUtf8, 25, nullptr);
  EXPECT_EQ(screen.Row(), 1);
  screen.Print("a", false);
  EXPECT_EQ(screen.TakeOutput(), "\ra");
}

TEST(TerminalScreenTest, GlyphsFollowTheEncoding) {
  struct Row {
    const char* name;
    text::TextEncoding encoding;
    std::string text;
    std::string expected;
  } const rows[] = {
      {"UTF-8 letters", text::TextEncoding::kUtf8, "\x94\x84\xe1", "\u00f6\u00e4\u00df"},
      {"UTF-8 byte 255 is a no-break space", text::TextEncoding::kUtf8, "\xff", "\u00a0"},
      {"UTF-8 control bytes show their glyphs", text::TextEncoding::kUtf8, "\x01\x1b\x07\x7f",
       "\u263a\u2190\u2022\u2302"},
      {"byte 0 is a blank", text::TextEncoding::kUtf8, std::string(1, '\0'), " "},
      {"raw bytes stay", text::TextEncoding::kCp437, std::string("\x94\xff") + "a",
       std::string("\x94\xff") + "a"},
      {"raw control bytes are not acted on", text::TextEncoding::kCp437,
       std::string("\x1b\x07\x7f\x0a\0", 5), "???? "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TerminalScreen screen(row.encoding, 25, &kTopLeft);
    screen.Print(row.text, false);
    EXPECT_EQ(screen.TakeOutput(), row.expected);
    // One byte of text fills one column, however many bytes its UTF-8 form takes: three letters
    // end on column 4 though six bytes were sent.
    EXPECT_EQ(screen.Column(), 1 + static_cast<int>(row.text.size()));
  }
}

TEST(TerminalScreenTest, RowsAreCountedUpToTheBottom) {
  struct Row {
    const char* name;
    int height;
    CursorPosition start;
    int line_ends;
    // The start row plus the line ends, held at the height: 24 + 3 would be 27, but a terminal of
    // 25 rows scrolls and stays on 25.
    int expected_row;
  } const rows[] = {
      {"from the top", 25, {1, 1}, 3, 4},
      {"the bottom row scrolls", 25, {24, 1}, 3, 25},
      {"a taller terminal", 50, {30, 1}, 10, 40},
      {"a shorter terminal", 10, {1, 1}, 20, 10},
      {"a report beyond the height", 25, {40, 1}, 0, 25},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TerminalScreen screen(text::TextEncoding::kUtf8, row.height, &row.start);
    for (int i = 0; i < row.line_ends; ++i) screen.Print("line", true);
    EXPECT_EQ(screen.Row(), row.expected_row);
  }
  TerminalScreen screen(text::TextEncoding::kUtf8, 25, &kTopLeft);
  // 161 characters: two full rows and one more, which lands on row 3.
  screen.Print(kEighty + kEighty + "x", false);
  EXPECT_EQ(screen.Row(), 3) << "wrapping goes down too";
}

// What a terminal of `width` columns must show: the program's cells over whatever the screen
// showed before, scrolled at the bottom.
class ReferenceScreen {
 public:
  // The "#" filling stands for old screen content and must match what the random test feeds the
  // emulator. Drawing starts in column 1, whatever column `start` has.
  ReferenceScreen(int height, int width, CursorPosition start)
      : rows_(static_cast<std::size_t>(height),
              std::u32string(static_cast<std::size_t>(width), U'#')),
        row_(start.row) {}
  void MoveTo(int column) { column_ = std::clamp(column, 1, 80); }
  void Print(const std::string& text, bool end_line) {
    for (char b : text) {
      // The wrap waits for the next character. After 80 characters the column is 81, so a line end
      // that follows goes down one row, not two.
      if (column_ > 80) NextRow();
      const auto byte = static_cast<unsigned char>(b);
      Cell(column_) = byte == 0 ? U' ' : text::Cp437ToUnicode(byte);
      ++column_;
    }
    if (end_line) NextRow();
  }
  int Row() const { return row_; }
  int Column() const { return column_; }
  const std::u32string& Cells(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }

 private:
  char32_t& Cell(int column) {
    return rows_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column - 1)];
  }
  // On the bottom row the row number stays and the contents move up, with a blank row coming in
  // below. The width is read from a row left after the erase, so the height must be at least 2.
  void NextRow() {
    column_ = 1;
    if (row_ < static_cast<int>(rows_.size())) {
      ++row_;
      return;
    }
    rows_.erase(rows_.begin());
    rows_.emplace_back(rows_.front().size(), U' ');
  }

  std::vector<std::u32string> rows_;
  int row_;
  int column_ = 1;
};

// Random drawing on terminals of 80 and 100 columns, at the top and at the bottom, over a
// screen full of other text: the terminal shows exactly what was printed, with the cursor
// where the program has it.
TEST(TerminalScreenTest, TheTerminalShowsWhatWasPrinted) {
  // The fixed seed makes a failing run repeatable by its traced number.
  std::mt19937 random(20240611);
  // The length 7 and the separately added zero byte keep the NUL in the alphabet. Three of the
  // eight entries draw as blanks, so blanks often meet old text or other blanks.
  const std::string alphabet = std::string("ab  \xff\x94\x01", 7) + std::string(1, '\0');
  for (int run = 0; run < 300; ++run) {
    SCOPED_TRACE(run);
    const int width = run % 2 == 0 ? 80 : 100;
    const int height = run % 3 == 0 ? 25 : 8;
    const CursorPosition start{1 + static_cast<int>(random() % static_cast<unsigned>(height)), 1};
    VtermScreen terminal(height, width);
    for (int row = 1; row <= height; ++row) {
      // Each row is addressed by itself, so filling the last one up to its edge does not scroll
      // the screen.
      terminal.Feed("\x1b[" + std::to_string(row) + ";1H" +
                    std::string(static_cast<std::size_t>(width), '#'));
    }
    terminal.Feed("\x1b[" + std::to_string(start.row) + ";1H");
    TerminalScreen screen(text::TextEncoding::kUtf8, height, &start);
    ReferenceScreen reference(height, width, start);
    for (int step = 0; step < 40; ++step) {
      // A quarter of the steps move and the rest print; a line end comes in about one step in
      // twelve. Texts have 0 to 89 characters, so empty ones and ones that wrap from column 1 both
      // occur.
      const unsigned choice = random() % 4;
      if (choice == 0) {
        const int column = 1 + static_cast<int>(random() % 80);
        screen.MoveTo(column);
        reference.MoveTo(column);
      } else {
        std::string text(random() % 90, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        const bool end_line = choice == 3 && random() % 3 == 0;
        screen.Print(text, end_line);
        reference.Print(text, end_line);
      }
      terminal.Feed(screen.TakeOutput());
    }
    // A trailing MoveTo sends nothing by itself, so without this call the emulator's cursor could
    // lag behind the model's.
    screen.PlaceCursor();
    terminal.Feed(screen.TakeOutput());
    for (int row = 1; row <= height; ++row) {
      ASSERT_EQ(VtermScreen::Utf8(terminal.Cells(row)), VtermScreen::Utf8(reference.Cells(row)))
          << "row " << row;
    }
    // Just after column 80 an 80-column terminal keeps its cursor on column 80.
    const int shown_column = std::min(reference.Column(), width == 80 ? 80 : 81);
    // On 100 columns, column 81 exists, so after a full row the cursor really stands there.
    EXPECT_EQ(terminal.Cursor(), (VtermScreen::Position{reference.Row(), shown_column}));
    EXPECT_EQ(screen.Row(), reference.Row());
  }
}

}  // namespace
}  // namespace velmorin::console
