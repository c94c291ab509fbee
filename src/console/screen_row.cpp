/*
 * Keeps one row's characters and its cursor, overwriting cells in place.
 */
#include "console/screen_row.h"

#include <algorithm>
#include <cstddef>

namespace velmorin::console {
namespace {

bool IsBlankCell(char b) {
  return b == ' ' || b == '\xff';
}

}  // namespace

void ScreenRow::MoveTo(int column) {
  column_ = std::clamp(column, 1, kColumns);
}

void ScreenRow::Put(char b) {
  cells_[static_cast<std::size_t>(column_ - 1)] = b;
  // Writing column 80 leaves column_ at 81, which Full() reports.
  ++column_;
}

std::string ScreenRow::ShownText() const {
  const auto last = std::find_if_not(cells_.rbegin(), cells_.rend(), IsBlankCell);
  // base() is one past the last visible cell, or the row's start when all are blank.
  return std::string(cells_.begin(), last.base());
}

void ScreenRow::Clear() {
  cells_.fill(' ');
  column_ = 1;
}

}  // namespace velmorin::console
