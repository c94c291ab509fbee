#include "engine/readable/table_columns.h"

#include <algorithm>
#include <cstdint>

namespace velmorin::readable {
namespace {

// Adds `lack` to the member `field` of the columns, evenly.
void ShareOut(std::span<ColumnExtent> columns, std::int64_t lack, int ColumnExtent::*field) {
  if (lack <= 0 || columns.empty()) return;
  const auto count = static_cast<std::int64_t>(columns.size());
  for (std::int64_t i = 0; i < count; ++i) {
    columns[static_cast<std::size_t>(i)].*field +=
        static_cast<int>(lack / count + (i < lack % count ? 1 : 0));
  }
}

}  // namespace

void WidenForSpan(std::span<ColumnExtent> columns, ColumnExtent extent, int gaps) {
  std::int64_t narrowest = gaps;
  std::int64_t widest = gaps;
  for (const ColumnExtent& column : columns) {
    narrowest += column.narrowest;
    widest += column.widest;
  }
  ShareOut(columns, extent.narrowest - narrowest, &ColumnExtent::narrowest);
  ShareOut(columns, extent.widest - widest, &ColumnExtent::widest);
  // A column is never narrower at its widest than at its narrowest.
  for (ColumnExtent& column : columns) column.widest = std::max(column.widest, column.narrowest);
}

bool ShareColumns(std::span<const ColumnExtent> columns, int room, std::vector<int>& widths) {
  widths.clear();
  std::int64_t narrowest = 0;
  std::int64_t widest = 0;
  for (const ColumnExtent& column : columns) {
    narrowest += column.narrowest;
    widest += std::max(column.widest, column.narrowest);
  }
  if (narrowest > room) return false;
  if (widest <= room) {
    for (const ColumnExtent& column : columns) {
      widths.push_back(std::max(column.widest, column.narrowest));
    }
    return true;
  }
  // widest > room >= narrowest, so the flexible columns share a positive total.
  const std::int64_t left = room - narrowest;
  const std::int64_t flexible = widest - narrowest;
  std::int64_t given = 0;
  for (const ColumnExtent& column : columns) {
    const std::int64_t flex = std::max(column.widest, column.narrowest) - column.narrowest;
    const std::int64_t share = left * flex / flexible;
    widths.push_back(column.narrowest + static_cast<int>(share));
    given += share;
  }
  // What the rounding down kept back goes a column at a time to those still below their widest.
  for (std::size_t i = 0; given < left; i = (i + 1) % widths.size()) {
    if (widths[i] < std::max(columns[i].widest, columns[i].narrowest)) {
      ++widths[i];
      ++given;
    }
  }
  return true;
}

}  // namespace velmorin::readable
