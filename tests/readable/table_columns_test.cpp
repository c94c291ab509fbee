/*
 * Checks how column widths are worked out from each column's narrowest and widest extent.
 * ShareColumns says whether the columns fit the room and writes one width a column; WidenForSpan
 * changes the extents in place so that a cell spanning the columns fits across them, with the gaps
 * between them counted in.
 */
#include "engine/readable/table_columns.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace velmorin::readable {
namespace {

// In the third case the narrowest widths take 4 of the 14; the 10 left are shared 10 to 5, which
// rounds down to 6 and 3, and the 1 over goes to the first column: 9 and 5.
TEST(TableColumnsTest, ShareColumns) {
  struct Case {
    std::string_view name;
    std::vector<ColumnExtent> columns;
    int room;
    bool fits;
    std::vector<int> widths;
  };
  const Case cases[] = {
      {"all at their widest", {{3, 10}, {2, 5}}, 20, true, {10, 5}},
      {"exactly at their widest", {{3, 10}, {2, 5}}, 15, true, {10, 5}},
      {"what is left shared by widest - narrowest", {{2, 12}, {2, 7}}, 14, true, {9, 5}},
      {"a column that cannot grow keeps its narrowest", {{5, 5}, {1, 21}}, 16, true, {5, 11}},
      {"the rounding's remainder given out", {{1, 4}, {1, 4}, {1, 4}}, 10, true, {4, 3, 3}},
      {"exactly at their narrowest", {{4, 9}, {6, 8}}, 10, true, {4, 6}},
      {"not even at their narrowest", {{4, 9}, {6, 8}}, 9, false, {}},
      {"no columns", {}, 5, true, {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // The stale 99 shows that old contents are replaced, also when the columns do not fit.
    std::vector<int> widths = {99};
    EXPECT_EQ(ShareColumns(row.columns, row.room, widths), row.fits);
    EXPECT_EQ(widths, row.widths);
  }
}

// In the first case the narrowest lack 5 - 2 - 2 = 1, given as 1 and 0, and the widest 11 - 2 - 4
// = 5, given as 3 and 2.
TEST(TableColumnsTest, WidenForSpan) {
  struct Case {
    std::string_view name;
    std::vector<ColumnExtent> columns;
    ColumnExtent span;
    int gaps;
    std::vector<ColumnExtent> widened;
  };
  const Case cases[] = {
      {"what the span lacks shared evenly, the first taking the remainder",
       {{1, 2}, {1, 2}},
       {5, 11},
       2,
       {{2, 5}, {1, 4}}},
      {"a span that fits changes nothing", {{4, 6}, {4, 6}}, {6, 10}, 2, {{4, 6}, {4, 6}}},
      {"never narrower at the widest than at the narrowest",
       {{1, 1}, {1, 1}},
       {9, 3},
       1,
       {{4, 4}, {4, 4}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<ColumnExtent> columns = row.columns;
    WidenForSpan(columns, row.span, row.gaps);
    ASSERT_EQ(columns.size(), row.widened.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(columns[i].narrowest, row.widened[i].narrowest) << i;
      EXPECT_EQ(columns[i].widest, row.widened[i].widest) << i;
    }
  }
}

}  // namespace
}  // namespace velmorin::readable
