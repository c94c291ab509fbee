#pragma once

#include <span>
#include <vector>

namespace velmorin::readable {

// What a column needs: its narrowest width (the longest word of its cells, which must not be
// cut) and its widest (its cells' content each on one line).
struct ColumnExtent {
  int narrowest = 0;
  int widest = 0;
};

// Widens `columns` so that a cell spanning them, `gaps` columns of gap between them included,
// fits its `extent`: what they lack is shared out evenly, the first ones taking what does not
// divide.
void WidenForSpan(std::span<ColumnExtent> columns, ColumnExtent extent, int gaps);

// The widths of the columns in `room`, into `widths`: each at its widest when all fit; else
// each at least its narrowest, and what is left shared in proportion to widest - narrowest.
// False, `widths` left empty, when even the narrowest do not fit.
bool ShareColumns(std::span<const ColumnExtent> columns, int room, std::vector<int>& widths);

}  // namespace velmorin::readable
