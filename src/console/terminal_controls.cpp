#include "console/terminal_controls.h"

#include <cstddef>

namespace velmorin::console {

TerminalControls TerminalControls::Ecma48() {
  TerminalControls controls;
  controls.to_column[1] = "\r";
  for (std::size_t column = 2; column < controls.to_column.size(); ++column) {
    controls.to_column[column] = "\x1b[" + std::to_string(column) + "G";
  }
  controls.show_cursor = "\x1b[?25h";
  controls.bell = "\a";
  return controls;
}

// The width of the row the program clears, as its own clear-line operation does.
std::string TerminalControls::LeavingRow() const {
  constexpr std::size_t kClearedColumns = kScreenColumns - 1;
  return to_column[1] + std::string(kClearedColumns, ' ') + to_column[1] + show_cursor;
}

}  // namespace velmorin::console
