/*
 * Records the events of one table as they stream in and marks where its caption, parts, rows and
 * cells lie among them, so that the layout can replay each cell alone. Start comes first; then
 * Open, Close and Text take the content in page order until the table's own end tag or a full
 * budget. place_ says what the content now belongs to, and depth_, compared with place_depth_ and
 * row_depth_, tells which end tag closes it. Positions are event indexes, read before the event in
 * hand is recorded.
 */
#include "engine/readable/table_content.h"

#include <algorithm>

#include "engine/readable/list_markers.h"

namespace velmorin::readable {
namespace {

bool IsAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Folds only `value`, so `lower` must be given in lower case: "CENTER" matches "center".
bool EqualsLowerCase(std::string_view value, std::string_view lower) {
  return std::ranges::equal(value, lower, [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

// A missing attribute, or one that does not parse, counts as 1. Zero is replaced before clamping,
// as it means something else for each span: for colspan 0 gives 1 and 5000 gives 1000, while for
// rowspan 0 stays 0, which the layout takes as all the rows left in the part.
std::uint32_t SpanOf(const OpenElement& element, std::string_view name, std::uint32_t zero,
                     std::uint32_t most) {
  std::string_view value;
  long long span = 1;
  if (!FindAttribute(element.attributes, name, value) || !ParseInteger(value, span)) return 1;
  if (span == 0) return zero;
  return static_cast<std::uint32_t>(std::clamp<long long>(span, 1, most));
}

}  // namespace

void TableContent::Start(std::size_t budget, int columns) {
  most_columns_ = static_cast<std::uint64_t>(std::max(columns, 0));
  row_columns_ = 0;
  recording_.Clear();
  recording_.SetBudget(budget);  // the table's own bound below counts the cells too
  parts_.clear();
  rows_.clear();
  cells_.clear();
  budget_ = budget;
  caption_begin_ = caption_end_ = 0;
  lays_out_page_ = false;
  depth_ = 0;
  place_ = Place::kTable;
  place_depth_ = 0;
  row_depth_ = 0;
  blocks_in_cell_ = 0;
}

std::size_t TableContent::Bytes() const {
  return recording_.Bytes() + parts_.size() * sizeof(Part) + rows_.size() * sizeof(Row) +
         cells_.size() * sizeof(Cell);
}

bool TableContent::Fits(std::size_t more) const {
  return Bytes() + more <= budget_;
}

bool TableContent::IsStructure(Element element) {
  switch (element) {
    case Element::kCaption:
    case Element::kTableHead:
    case Element::kTableBody:
    case Element::kTableFoot:
    case Element::kTableRow:
    case Element::kTableHeaderCell:
    case Element::kTableDataCell:
    case Element::kColumnGroup:
    case Element::kColumn:
      return true;
    default:
      return false;
  }
}

TableContent::Taken TableContent::Open(const OpenElement& element) {
  // Room for the cell, row and part it may start, too.
  if (!Fits(sizeof(Cell) + sizeof(Row) + sizeof(Part))) return Taken::kFull;
  // Only a structure element beside the stray content ends it; one nested deeper, such as a row
  // inside a stray div, stays part of it. EndCell puts place_ back to kTable, so the switch below
  // then handles this element as usual.
  if (place_ == Place::kStray && depth_ == place_depth_ && IsStructure(element.element)) {
    EndCell(recording_.Events());
  }
  if (place_ == Place::kTable) {
    switch (element.element) {
      case Element::kCaption:
        place_ = Place::kCaption;
        place_depth_ = depth_;
        // The caption's own start tag is recorded at Events() further down, so its content begins
        // one later.
        caption_begin_ = caption_end_ = recording_.Events() + 1;
        break;
      case Element::kTableHead:
        StartPart(Part::kHead);
        break;
      case Element::kTableFoot:
        StartPart(Part::kFoot);
        break;
      case Element::kTableBody:
        StartPart(Part::kBody);
        break;
      case Element::kTableRow:
        StartRow();
        // The depth inside the row, once depth_ has been raised below; Close compares it with the
        // depth before lowering it.
        row_depth_ = depth_ + 1;
        break;
      case Element::kTableHeaderCell:
      case Element::kTableDataCell:
        StartCell(&element, recording_.Events() + 1);
        place_depth_ = depth_;
        break;
      case Element::kColumnGroup:
      case Element::kColumn:
        break;
      default:
        // The element is itself the content here, so the cell begins at its start tag rather than
        // after it. StartCell sets kCell, so kStray must be set after it.
        StartCell(nullptr, recording_.Events());
        place_ = Place::kStray;
        place_depth_ = depth_;
        break;
    }
  } else {
    NoteOpen(element.element);
  }
  if (!recording_.RecordOpen(element)) return Taken::kFull;
  ++depth_;
  // Each column takes a column of the line at least.
  return row_columns_ > most_columns_ ? Taken::kTooWide : Taken::kHeld;
}

TableContent::Taken TableContent::Close(Element element) {
  if (depth_ == 0) {
    if (place_ != Place::kTable) EndCell(recording_.Events());
    return Taken::kEnded;
  }
  if (!Fits(0)) return Taken::kFull;
  // Read before the end tag is recorded, which leaves that tag out of the caption or cell it
  // closes.
  const std::size_t at = recording_.Events();
  switch (place_) {
    case Place::kTable:
      break;
    case Place::kCaption:
      NoteClose(element);
      if (depth_ == place_depth_ + 1) {
        caption_end_ = at;
        place_ = Place::kTable;
      }
      break;
    case Place::kCell:
      NoteClose(element);
      if (depth_ == place_depth_ + 1) EndCell(at);
      break;
    case Place::kStray:
      NoteClose(element);
      // Stray content ends with the element that holds it, not with its own first element, so
      // stray siblings in a row share one cell.
      if (depth_ == place_depth_) EndCell(at);
      break;
  }
  // Must follow the switch: with stray text in a row at depth 2, the row's end tag first ends the
  // stray cell, which restores kTable, and then ends the row here. A cell's end tag comes at depth
  // 3 and leaves the row open.
  if (place_ == Place::kTable && depth_ == row_depth_) row_depth_ = 0;
  if (!recording_.RecordClose(element)) return Taken::kFull;
  --depth_;
  return Taken::kHeld;
}

TableContent::Taken TableContent::Text(std::string_view utf8) {
  if (!Fits(sizeof(Cell) + sizeof(Row) + sizeof(Part))) return Taken::kFull;
  // White space between rows and cells is recorded but starts no cell, or indented markup would
  // fill the table with empty ones.
  if (place_ == Place::kTable &&
      std::ranges::any_of(utf8, [](char c) { return !IsAsciiWhitespace(c); })) {
    StartCell(nullptr, recording_.Events());
    place_ = Place::kStray;
    place_depth_ = depth_;
  }
  if (!recording_.RecordText(utf8)) return Taken::kFull;
  return Taken::kHeld;
}

void TableContent::StartPart(Part part) {
  parts_.push_back(part);
  // A cell directly in the new part must start a row there, not join one from the part before.
  row_depth_ = 0;
}

// A row joins the part started last, or a body made for it when there is none. Its cells stand
// together in cells_ from first_cell on, since cells are only ever added to the last row.
void TableContent::StartRow() {
  if (parts_.empty()) parts_.push_back(Part::kBody);
  rows_.push_back({static_cast<std::uint32_t>(parts_.size() - 1),
                   static_cast<std::uint32_t>(cells_.size()), 0});
  row_columns_ = 0;
}

void TableContent::StartCell(const OpenElement* element, std::size_t begin) {
  // Stray content outside any row stands in a row of its own; a cell outside any row starts
  // one that lasts while what holds the cell is open.
  if (row_depth_ == 0) {
    StartRow();
    if (element != nullptr) row_depth_ = depth_;
  }
  Cell cell;
  // The cell is empty until EndCell sets its end.
  cell.begin = cell.end = begin;
  cell.row = static_cast<std::uint32_t>(rows_.size() - 1);
  if (element != nullptr) {
    cell.header = element->element == Element::kTableHeaderCell;
    cell.colspan = SpanOf(*element, "colspan", 1, kMaxColspan);
    cell.rowspan = SpanOf(*element, "rowspan", 0, kMaxRowspan);
    std::string_view align;
    if (FindAttribute(element->attributes, "align", align)) {
      cell.centred = EqualsLowerCase(align, "center") || EqualsLowerCase(align, "middle");
      cell.right = EqualsLowerCase(align, "right");
    }
  }
  cells_.push_back(cell);
  // Counts this row's own cells only, not those reaching down from rows above. On a line of 80
  // columns, colspans of 50 and 31 make 81, and Open answers kTooWide.
  row_columns_ += cell.colspan;
  ++rows_.back().cells;
  place_ = Place::kCell;
  blocks_in_cell_ = 0;
  open_blocks_in_cell_ = 0;
}

void TableContent::EndCell(std::size_t end) {
  if (place_ == Place::kCaption) {
    caption_end_ = end;
  } else if (!cells_.empty()) {
    cells_.back().end = end;
  }
  place_ = Place::kTable;
}

bool TableContent::IsParagraphLike(Element element) {
  switch (element) {
    case Element::kParagraph:
    case Element::kDiv:
    case Element::kSection:
    case Element::kArticle:
    case Element::kHeader:
    case Element::kFooter:
    case Element::kNav:
    case Element::kMain:
    case Element::kAside:
    case Element::kAddress:
    case Element::kFigure:
    case Element::kForm:
    case Element::kFieldset:
    case Element::kDetails:
    case Element::kCenter:
      return true;
    default:
      return false;
  }
}

void TableContent::NoteOpen(Element element) {
  switch (element) {
    case Element::kH1:
    case Element::kH2:
    case Element::kH3:
    case Element::kH4:
    case Element::kH5:
    case Element::kH6:
    case Element::kUnorderedList:
    case Element::kOrderedList:
    case Element::kMenu:
    case Element::kDefinitionList:
    case Element::kBlockquote:
    case Element::kHorizontalRule:
    case Element::kTable:
      lays_out_page_ = true;
      return;
    case Element::kPre:
    case Element::kListing:
    case Element::kPlaintext:
    case Element::kXmp:
    case Element::kTextarea:
      // Outside the caption, the last cell is the one open. The mark makes the layout take the
      // cell's whole lines, not its longest word, as its narrowest width.
      if (place_ != Place::kCaption && !cells_.empty()) cells_.back().preformatted = true;
      return;
    default:
      break;
  }
  // One block wrapping a cell's text is a data cell still; blocks side by side lay out a page
  // (those inside one another count once).
  if (!IsParagraphLike(element)) return;
  // Two paragraphs in a row each start at zero open blocks, so the second brings the count to 2;
  // the same two inside one div count once, with the div.
  if (open_blocks_in_cell_++ == 0 && ++blocks_in_cell_ > 1) lays_out_page_ = true;
}

void TableContent::NoteClose(Element element) {
  // The element that starts a stray cell never passes through NoteOpen, yet its end tag comes
  // here; the check keeps the count from going below zero.
  if (IsParagraphLike(element) && open_blocks_in_cell_ > 0) --open_blocks_in_cell_;
}

}  // namespace velmorin::readable
