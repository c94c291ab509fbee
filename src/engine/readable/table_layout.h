#pragma once

#include "engine/readable/layout_lines.h"
#include "engine/readable/link_references.h"
#include "engine/readable/table_content.h"

namespace velmorin::readable {

struct TableStyle {
  int width = 70;                   // columns of the line
  int indent = 0;                   // the table's left edge
  bool border = false;              // drawn with box-drawing lines
  bool centred = false;             // centred as a whole in the room right of the indent
  bool centring = false;            // /C, for the blocks inside the cells
  LinkReferences* links = nullptr;  // /L: the numbers of the links in the cells
};

// How a held table is read.
enum class TableReading : unsigned char {
  kLaidOut,   // in columns, written
  kAsBlocks,  // it lays out the page: each row and cell a block
  kAsRows,    // a data table no line holds: a row a line, its cells apart
};

// Lays a held table out in columns and writes its lines to `lines` in UTF-8: the caption
// above, the head's rows first and the foot's last, each column as wide as ShareColumns makes
// it from its cells' content (laid out as BlockLayout lays out a page), cells wrapped inside
// their columns, spans across columns and rows, th cells centred, two spaces between columns
// or, with a border, lines of ─│┌┐└┘├┤┬┴┼ around every cell.
//
// Nothing is written for a table that lays out the page (TableContent::LaysOutPage:
// kAsBlocks), or that has more columns than the width holds, does not fit even at its
// narrowest, or whose cells' lines pass what is kept of them (kAsRows): the caller reads it.
TableReading LayOutTable(const TableContent& table, const TableStyle& style, LayoutLines& lines);

}  // namespace velmorin::readable
