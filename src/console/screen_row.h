#pragma once

#include <array>
#include <string>

#include "console/console.h"

namespace velmorin::console {

// One row of the 80-column text screen and the cursor's column on it.
class ScreenRow {
 public:
  static constexpr int kColumns = kScreenColumns;

  ScreenRow() { Clear(); }

  // True once column 80 has been written: the next character goes to the next row.
  bool Full() const { return column_ > kColumns; }
  // Moves the cursor to `column`, kept within 1 to 80.
  void MoveTo(int column);
  // Writes `b` at the cursor and moves the cursor on. Not to be called when Full().
  void Put(char b);
  // The text the row shows, without its trailing blanks (spaces and byte 255, which the
  // screen also shows blank).
  std::string ShownText() const;
  bool IsBlank() const { return ShownText().empty(); }
  // All cells blank, cursor at column 1.
  void Clear();

 private:
  std::array<char, kColumns> cells_{};
  int column_ = 1;
};

}  // namespace velmorin::console
