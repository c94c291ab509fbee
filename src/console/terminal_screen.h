#pragma once

#include <array>
#include <bitset>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/terminal_controls.h"
#include "text/cp437.h"

namespace velmorin::console {

// Where the terminal's cursor stood when the program started, as the terminal reported it.
struct CursorPosition {
  int row = 1;
  int column = 1;
};

// The terminal's screen as the terminal console draws it: the cursor's row and column, and what
// each cell of the cursor's row shows. Drawing produces the bytes that bring the terminal from
// what it shows to what the program has printed, and no more: a cell that already shows the
// right character is not sent again, and a cursor move waits until something is drawn or the
// cursor must be seen (PlaceCursor). Cells of a row the program has not written are taken as
// unknown, so they are never skipped; the screen is not cleared at start.
//
// Sequences sent, in the terminal's own forms (TerminalControls; ECMA-48 by default):
//   to_column   cursor to a column of the row (CR for column 1, CSI n G)
//   CR LF       to column 1 of the next row; at the bottom row the terminal scrolls
//   show_cursor cursor visible (CSI ? 25 h); the cursor is never hidden
//   bell        the bell (BEL)
// Text goes out as UTF-8 (code page 437 glyphs; byte 255 as U+00A0, byte 0 as a space), in the
// locale's other codeset (through text::CodesetTable, "?" for what it lacks and for the control
// glyphs) or, for code page 437 itself, as the bytes, control bytes shown as "?" (byte 0 as a
// space) since the terminal would act on them.
class TerminalScreen {
 public:
  static constexpr int kColumns = kScreenColumns;

  // `height`: rows of the terminal (a smaller or larger one than 25 scrolls at its own bottom).
  // `start`: the cursor as the terminal reported it; without a report the cursor is taken to
  // be at column 1 of row 1 and the terminal's column as unknown.
  TerminalScreen(text::TextEncoding encoding, int height, const CursorPosition* start,
                 TerminalControls controls = TerminalControls::Ecma48());

  // 1 to the height.
  int Row() const { return row_; }
  // 1 to 80, or 81 once column 80 has been written: more text continues on the next row.
  int Column() const { return column_; }

  // Moves the cursor on its row, kept within 1 to 80. Sends nothing yet.
  void MoveTo(int column);
  // `text` from the cursor on, continuing on the next row after column 80; with `end_line` the
  // cursor then goes to column 1 of the next row.
  void Print(std::string_view text, bool end_line);
  // Brings the terminal's cursor to the cursor.
  void PlaceCursor();
  // Places the cursor and switches it on; it stays on, and is switched on again after Forget.
  void ShowCursor();
  void Bell();
  // The terminal says where its cursor is (the cursor placed first): its row from now on.
  void Locate(const CursorPosition& reported);
  // The terminal may show anything now (the program was stopped and continued, and others
  // wrote to it): the next drawing sends the whole row again and moves the cursor absolutely.
  void Forget();

  // The bytes drawn since the last call, in order.
  std::string TakeOutput();

 private:
  static constexpr int kUnknownColumn = 0;

  void FlushRow();
  void NextRow();
  void MoveTerminalCursor(int column);
  void AppendCell(int column);

  const std::array<std::string, 256>& glyphs_;
  TerminalControls controls_;
  int height_;
  int row_;
  int column_;
  // The column where the terminal's cursor stands (81 after column 80), or kUnknownColumn.
  int terminal_column_;
  std::array<char, kColumns> cells_{};
  // Cells the program has written on this row; the others show what they showed before.
  std::bitset<kColumns> written_;
  // Written cells that the terminal does not show yet.
  std::bitset<kColumns> dirty_;
  bool cursor_wanted_ = false;
  bool cursor_sent_ = false;
  std::string output_;
};

}  // namespace velmorin::console
