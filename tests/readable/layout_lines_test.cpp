#include "engine/readable/layout_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readable/element_stream.h"

namespace velmorin::readable {
namespace {

using Lines = std::vector<std::string>;

// Empty lines asked for between blocks collapse: none at the start, none twice in a row.
TEST(LayoutLinesTest, RequestedEmptyLinesCollapse) {
  testing::LineCollector collector;
  LayoutLines lines(30, collector);
  lines.RequestBlank();
  lines.Write("a", 1, false);
  lines.RequestBlank();
  lines.RequestBlank();
  lines.Write("b", 1, false);
  lines.WriteEmpty();
  lines.RequestBlank();
  lines.WriteEmpty();
  lines.Write("c", 1, false);
  lines.WriteKeptEmpty();
  lines.WriteKeptEmpty();
  lines.Write("d", 1, false);
  lines.RequestBlank();  // nothing follows: no empty line at the end
  EXPECT_EQ(collector.Lines(), (Lines{"a", "", "b", "", "c", "", "", "d"}));
  EXPECT_EQ(lines.LinesWritten(), 8u);
}

TEST(LayoutLinesTest, CentringAndPieces) {
  testing::LineCollector collector;
  LayoutLines lines(31, collector);
  lines.Write("abc", 3, true);                  // (31 - 3) / 2 = 14
  lines.Write("    ab", 6, true);               // the indent gives way: (31 - 2) / 2 = 14
  lines.Write("x", 1, true, "-");               // (31 - 2) / 2 = 14
  lines.Write(std::string(40, 'y'), 40, true);  // wider than the line: as it is
  lines.Write("\u6F22", 2, true);               // columns, not bytes: (31 - 2) / 2 = 14
  lines.RequestBlank();
  lines.WritePiece("long ");
  lines.WritePiece("line");
  lines.EndPiecedLine();
  EXPECT_EQ(collector.Lines(), (Lines{std::string(14, ' ') + "abc", std::string(14, ' ') + "ab",
                                      std::string(14, ' ') + "x-", std::string(40, 'y'),
                                      std::string(14, ' ') + "\u6F22", "", "long line"}));
  lines.ResetWidest();
  lines.Write("abcd", 4, false);
  lines.Write("ab", 2, true);
  EXPECT_EQ(lines.Widest(), 4);
}

}  // namespace
}  // namespace velmorin::readable
