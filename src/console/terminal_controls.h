#pragma once

#include <array>
#include <string>

#include "console/console.h"

namespace velmorin::console {

// The control sequences that the terminal console sends, in the forms the terminal takes.
struct TerminalControls {
  // to_column[c] brings the cursor from anywhere on its row to column c (1 to 80); [0] unused.
  std::array<std::string, kScreenColumns + 1> to_column;
  // Makes the cursor visible; empty for a terminal that cannot hide it.
  std::string show_cursor;
  // Rings the bell; empty for a terminal that has none.
  std::string bell;
  // Whether the terminal answers CSI 6n with CSI row ; column R, the one form of the question
  // about the cursor's position that the program asks and reads.
  bool reports_cursor = true;

  // ECMA-48, as xterm and its kin take it: CR to column 1, CSI n G (CHA) to column n, CSI ? 25 h
  // (DECTCEM) for the cursor, BEL; the cursor reported.
  static TerminalControls Ecma48();
  // What a fatal signal leaves on the screen before the program ends: the cursor's row blanked,
  // the cursor at column 1 and visible.
  std::string LeavingRow() const;
};

}  // namespace velmorin::console
