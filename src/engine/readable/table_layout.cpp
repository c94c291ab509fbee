#include "engine/readable/table_layout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_sink.h"
#include "engine/readable/block_layout.h"
#include "engine/readable/table_columns.h"
#include "text/character_properties.h"
#include "text/utf8.h"

namespace velmorin::readable {
namespace {

// A cell's content laid out as a page is, but for the list of link targets: that follows
// the whole text.
LayoutSettings CellSettings(int width, bool centring) {
  LayoutSettings settings;
  settings.width = width;
  settings.centring_enabled = centring;
  settings.lists_targets = false;
  return settings;
}

// Spaces between columns without a border: two, or one where two leave the table too wide.
constexpr int kGap = 2;
constexpr int kNarrowGap = 1;
// Columns a bordered table adds to each column (a space each side and a line), and once.
constexpr int kBorderPerColumn = 3;
constexpr int kBorderOnce = 1;

constexpr std::string_view kHorizontal = "\u2500";  // ─
constexpr std::string_view kVertical = "\u2502";    // │

int ColumnsOf(std::string_view utf8) {
  int columns = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data() + at);
    const std::size_t length = std::max<std::size_t>(1, text::Utf8CharacterLength(*bytes));
    if (at + length > utf8.size()) break;
    columns += text::PropertiesOf(text::DecodeUtf8(bytes)).columns;
    at += length;
  }
  return columns;
}

// The columns of the longest run without a space (a word the line breaker keeps whole).
int LongestWord(std::string_view utf8) {
  int longest = 0;
  for (std::size_t at = 0; at <= utf8.size();) {
    const std::size_t end = std::min(utf8.find(' ', at), utf8.size());
    longest = std::max(longest, ColumnsOf(utf8.substr(at, end - at)));
    at = end + 1;
  }
  return longest;
}

void AppendSpaces(std::string& out, int count) {
  if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
}

void AppendRepeated(std::string& out, std::string_view piece, int count) {
  for (int i = 0; i < count; ++i) out += piece;
}

// The junction of rules by the directions its lines go: up, down, left, right.
std::string_view Junction(bool up, bool down, bool left, bool right) {
  static constexpr std::string_view kJunctions[16] = {
      " ",      "\u2500", "\u2500", "\u2500",  // none; right; left; left right
      "\u2502", "\u250C", "\u2510", "\u252C",  // down; down right; down left; down left right
      "\u2502", "\u2514", "\u2518", "\u2534",  // up; up right; up left; up left right
      "\u2502", "\u251C", "\u2524", "\u253C",  // up down; ... right; ... left; all four
  };
  return kJunctions[(up ? 8 : 0) | (down ? 4 : 0) | (left ? 2 : 0) | (right ? 1 : 0)];
}

// The lines a cell's layout writes, kept in one buffer, up to a bound: a table is held within
// a few MB, but its cells' lines may take many times that (a pre of line feeds, every line of
// a narrow column indented), so a table whose lines pass the bound is read as blocks instead.
class KeptLines final : public engine::LineSink {
 public:
  struct Line {
    std::size_t begin;
    std::size_t size;
    int columns;
  };
  static constexpr std::size_t kMaxLines = std::size_t{1} << 17;
  static constexpr std::size_t kMaxBytes = std::size_t{8} * 1024 * 1024;

  void Write(std::string_view bytes) override {
    if (text_.size() + bytes.size() > kMaxBytes) {
      full_ = true;
      return;
    }
    text_.append(bytes);
  }
  void EndLine() override {
    if (lines_.size() >= kMaxLines) full_ = true;
    if (full_) {
      text_.resize(line_begin_);
      return;
    }
    const std::string_view line = std::string_view(text_).substr(line_begin_);
    lines_.push_back({line_begin_, line.size(), ColumnsOf(line)});
    line_begin_ = text_.size();
  }

  bool Full() const { return full_; }
  std::size_t Count() const { return lines_.size(); }
  const Line& At(std::size_t i) const { return lines_[i]; }
  std::string_view TextOf(const Line& line) const {
    return std::string_view(text_).substr(line.begin, line.size);
  }
  void Clear() {
    text_.clear();
    lines_.clear();
    line_begin_ = 0;
    full_ = false;
  }

 private:
  std::string text_;
  std::vector<Line> lines_;
  std::size_t line_begin_ = 0;
  bool full_ = false;
};

class TableLayouter {
 public:
  TableLayouter(const TableContent& table, const TableStyle& style)
      : table_(table), style_(style), room_(std::max(0, style.width - style.indent)) {}

  bool Run(LayoutLines& lines);

 private:
  // A cell where it stands in the grid, in display rows (head first, foot last).
  struct Placed {
    std::uint32_t cell;
    std::uint32_t row;
    std::uint32_t col;
    std::uint32_t rows;
    std::uint32_t cols;
    int width = 0;  // of its content, in columns
    std::size_t first_line = 0;
    std::size_t line_count = 0;
  };

  bool Place();
  void PlaceRow(const TableContent::Row& row, std::uint32_t display_row, std::uint32_t part_end,
                bool& fits);
  ColumnExtent Measure(std::size_t begin, std::size_t end, bool preformatted);
  bool ShareWidths();
  bool FitWithGap(int gap);
  bool LayOutCells();
  bool LayOutCaption();
  void WriteCaption(LayoutLines& lines);
  void SetHeights();
  void Emit(LayoutLines& lines);
  void EnterRow(std::uint32_t row);
  void EmitContentLine(std::size_t line, LayoutLines& lines);
  void EmitRule(std::uint32_t row, std::size_t line, LayoutLines& lines);
  void AppendCellLine(const Placed& p, std::size_t line, bool pad_right);
  void WriteOut(LayoutLines& lines, int columns);
  int CellWidth(std::uint32_t col, std::uint32_t cols) const;
  bool IsBoundary(std::uint32_t edge) const;

  const TableContent& table_;
  TableStyle style_;
  int room_;  // columns right of the indent

  std::vector<Placed> placed_;
  std::uint32_t columns_ = 0;
  std::uint32_t display_rows_ = 0;
  std::vector<ColumnExtent> measured_extents_;                    // of the cells of one column
  std::vector<std::pair<std::uint32_t, ColumnExtent>> spanning_;  // placed cells, extents
  std::vector<ColumnExtent> extents_;
  std::vector<int> widths_;
  std::vector<int> x_;  // where each column's content begins, from the table's left edge
  int table_width_ = 0;
  bool too_big_ = false;  // a cell's lines pass what is kept
  KeptLines measured_;
  KeptLines cell_lines_;
  KeptLines caption_lines_;
  int caption_width_ = 0;
  std::vector<int> heights_;
  std::vector<std::size_t> line_start_;  // the first line of each row, and past the last
  std::vector<std::int64_t> owner_;      // the placed cell over each column in the row, or -1
  std::size_t next_placed_ = 0;
  std::vector<std::uint32_t> busy_;  // per column, the display row it is free again from
  // For a rule: the edges with a line above and below, the columns a cell crosses it in, and
  // the cells above it.
  std::vector<bool> up_;
  std::vector<bool> down_;
  std::vector<bool> crossed_;
  std::vector<std::int64_t> above_;
  std::string out_;
  int out_columns_ = 0;
};

bool TableLayouter::Run(LayoutLines& lines) {
  if (!Place() || !ShareWidths() || !LayOutCells() || !LayOutCaption()) return false;
  SetHeights();
  WriteCaption(lines);
  Emit(lines);
  return true;
}

bool TableLayouter::Place() {
  const auto& rows = table_.Rows();
  const auto& parts = table_.Parts();
  bool fits = true;
  std::uint32_t display_row = 0;
  // The head's rows first and the foot's last, whatever order the page gives them.
  for (const TableContent::Part kind :
       {TableContent::Part::kHead, TableContent::Part::kBody, TableContent::Part::kFoot}) {
    for (std::size_t first = 0; first < rows.size() && fits;) {
      std::size_t end = first;
      while (end < rows.size() && rows[end].part == rows[first].part) ++end;
      if (parts[rows[first].part] == kind) {
        const auto part_end = static_cast<std::uint32_t>(display_row + (end - first));
        for (std::size_t r = first; r < end && fits; ++r) {
          PlaceRow(rows[r], display_row++, part_end, fits);
        }
      }
      first = end;
    }
  }
  display_rows_ = display_row;
  return fits;
}

void TableLayouter::PlaceRow(const TableContent::Row& row, std::uint32_t display_row,
                             std::uint32_t part_end, bool& fits) {
  std::vector<std::uint32_t>& busy = busy_;
  // Each column needs a column of the line at least: past that, the table lays out the page.
  const auto most = static_cast<std::uint32_t>(room_);
  std::uint32_t col = 0;
  for (std::uint32_t i = 0; i < row.cells; ++i) {
    const TableContent::Cell& cell = table_.Cells()[row.first_cell + i];
    while (col < busy.size() && busy[col] > display_row) ++col;
    if (col + cell.colspan > most) {
      fits = false;
      return;
    }
    const std::uint32_t left = part_end - display_row;
    const std::uint32_t rows = cell.rowspan == 0 ? left : std::min(cell.rowspan, left);
    if (busy.size() < col + cell.colspan) busy.resize(col + cell.colspan, 0);
    for (std::uint32_t c = col; c < col + cell.colspan; ++c) busy[c] = display_row + rows;
    placed_.push_back({row.first_cell + i, display_row, col, rows, cell.colspan});
    col += cell.colspan;
    columns_ = std::max(columns_, col);
  }
}

ColumnExtent TableLayouter::Measure(std::size_t begin, std::size_t end, bool preformatted) {
  if (begin >= end) return {};
  measured_.Clear();
  {
    BlockLayout layout(CellSettings(BlockLayout::kMaxWidth, false), measured_, style_.links);
    table_.Recording().ReplayEvents(begin, end, layout);
    layout.End();
  }
  too_big_ = too_big_ || measured_.Full();
  ColumnExtent extent;
  for (std::size_t i = 0; i < measured_.Count(); ++i) {
    const KeptLines::Line& line = measured_.At(i);
    extent.widest = std::max(extent.widest, line.columns);
    extent.narrowest = std::max(extent.narrowest,
                                preformatted ? line.columns : LongestWord(measured_.TextOf(line)));
  }
  return extent;
}

bool TableLayouter::ShareWidths() {
  measured_extents_.assign(columns_, {});
  spanning_.clear();
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    const Placed& p = placed_[i];
    const TableContent::Cell& cell = table_.Cells()[p.cell];
    const ColumnExtent extent = Measure(cell.begin, cell.end, cell.preformatted);
    if (p.cols == 1) {
      ColumnExtent& column = measured_extents_[p.col];
      column.narrowest = std::max(column.narrowest, extent.narrowest);
      column.widest = std::max(column.widest, extent.widest);
    } else if (extent.widest > 0) {
      spanning_.emplace_back(static_cast<std::uint32_t>(i), extent);
    }
  }
  if (too_big_) return false;
  // Narrower spans first, so that a wider one sees the columns they widened.
  std::ranges::stable_sort(spanning_, [&](const auto& a, const auto& b) {
    return placed_[a.first].cols < placed_[b.first].cols;
  });
  if (style_.border) return FitWithGap(kBorderPerColumn);
  // Columns apart by one space rather than none at all.
  return FitWithGap(kGap) || FitWithGap(kNarrowGap);
}

bool TableLayouter::FitWithGap(int gap) {
  extents_ = measured_extents_;
  for (const auto& [index, extent] : spanning_) {
    const Placed& p = placed_[index];
    WidenForSpan(std::span(extents_).subspan(p.col, p.cols), extent,
                 gap * static_cast<int>(p.cols - 1));
  }
  // Without a border, a column nothing shows in takes no room and no gap.
  int shown = 0;
  for (const ColumnExtent& column : extents_) shown += column.widest > 0 ? 1 : 0;
  const int overhead = style_.border ? kBorderPerColumn * static_cast<int>(columns_) + kBorderOnce
                                     : gap * std::max(0, shown - 1);
  if (overhead > room_ || !ShareColumns(extents_, room_ - overhead, widths_)) return false;
  x_.assign(columns_, 0);
  int at = style_.border ? 2 : 0;
  for (std::uint32_t c = 0; c < columns_; ++c) {
    x_[c] = at;
    if (style_.border || extents_[c].widest > 0) at += widths_[c] + gap;
  }
  table_width_ = style_.border ? at - 1 : std::max(0, at - gap);
  return true;
}

int TableLayouter::CellWidth(std::uint32_t col, std::uint32_t cols) const {
  int end = x_[col];
  for (std::uint32_t c = col; c < col + cols; ++c) {
    if (style_.border || extents_[c].widest > 0) end = x_[c] + widths_[c];
  }
  return end - x_[col];
}

bool TableLayouter::LayOutCells() {
  for (Placed& p : placed_) {
    const TableContent::Cell& cell = table_.Cells()[p.cell];
    p.width = CellWidth(p.col, p.cols);
    p.first_line = cell_lines_.Count();
    if (cell.begin >= cell.end || p.width == 0) continue;
    {
      BlockLayout layout(CellSettings(p.width, style_.centring), cell_lines_, style_.links);
      table_.Recording().ReplayEvents(cell.begin, cell.end, layout);
      layout.End();
    }
    if (cell_lines_.Full()) return false;
    p.line_count = cell_lines_.Count() - p.first_line;
    // An empty line closing a cell's blocks would stand in the row as a gap.
    while (p.line_count != 0 && cell_lines_.At(p.first_line + p.line_count - 1).size == 0) {
      --p.line_count;
    }
    // A line the cell's layout could not fit (a long line kept as written) would run into the
    // next column: the table is read as blocks instead.
    for (std::size_t i = p.first_line; i < cell_lines_.Count(); ++i) {
      if (cell_lines_.At(i).columns > p.width) return false;
    }
  }
  return true;
}

bool TableLayouter::LayOutCaption() {
  const std::size_t begin = table_.CaptionBegin();
  const std::size_t end = table_.CaptionEnd();
  if (begin >= end || room_ == 0) return true;
  const ColumnExtent extent = Measure(begin, end, false);
  if (measured_.Full()) return false;
  if (extent.widest == 0) return true;
  const int width = std::clamp(std::max(table_width_, std::min(extent.widest, room_)), 1, room_);
  caption_lines_.Clear();
  BlockLayout layout(CellSettings(width, style_.centring), caption_lines_, style_.links);
  table_.Recording().ReplayEvents(begin, end, layout);
  layout.End();
  caption_width_ = width;
  return !caption_lines_.Full();
}

void TableLayouter::WriteCaption(LayoutLines& lines) {
  // Centred over the table, as browsers set a caption.
  const int frame = std::max(table_width_, caption_width_);
  for (std::size_t i = 0; i < caption_lines_.Count(); ++i) {
    const KeptLines::Line& line = caption_lines_.At(i);
    const int offset = std::max(0, (frame - line.columns) / 2);
    out_.clear();
    AppendSpaces(out_, offset);
    out_ += caption_lines_.TextOf(line);
    WriteOut(lines, offset + line.columns);
  }
}

void TableLayouter::SetHeights() {
  const std::size_t rule = style_.border ? 1 : 0;
  heights_.assign(display_rows_, style_.border ? 1 : 0);
  std::vector<std::uint32_t> spanning;
  for (std::uint32_t i = 0; i < placed_.size(); ++i) {
    const Placed& p = placed_[i];
    if (p.rows == 1) {
      heights_[p.row] = std::max(heights_[p.row], static_cast<int>(p.line_count));
    } else {
      spanning.push_back(i);
    }
  }
  // A cell spanning rows widens the last of them by what it lacks; taken in the order of the
  // rows they end at, each sees the rows before final.
  std::ranges::stable_sort(spanning, [&](std::uint32_t a, std::uint32_t b) {
    return placed_[a].row + placed_[a].rows < placed_[b].row + placed_[b].rows;
  });
  line_start_.assign(display_rows_ + 1, 0);
  line_start_[0] = rule;
  std::size_t next = 0;
  for (std::uint32_t r = 0; r < display_rows_; ++r) {
    for (; next < spanning.size(); ++next) {
      const Placed& p = placed_[spanning[next]];
      if (p.row + p.rows - 1 != r) break;
      const std::size_t held =
          line_start_[r] + static_cast<std::size_t>(heights_[r]) - line_start_[p.row];
      if (p.line_count > held) heights_[r] += static_cast<int>(p.line_count - held);
    }
    line_start_[r + 1] = line_start_[r] + static_cast<std::size_t>(heights_[r]) + rule;
  }
}

void TableLayouter::Emit(LayoutLines& lines) {
  if (display_rows_ == 0 || columns_ == 0) return;  // no cell: no box either
  owner_.assign(columns_, -1);
  next_placed_ = 0;
  for (std::uint32_t r = 0; r < display_rows_; ++r) {
    if (style_.border) {
      EmitRule(r, line_start_[r] - 1, lines);  // enters the row
    } else {
      EnterRow(r);
    }
    for (int k = 0; k < heights_[r]; ++k) {
      EmitContentLine(line_start_[r] + static_cast<std::size_t>(k), lines);
    }
  }
  if (style_.border) EmitRule(display_rows_, line_start_.back() - 1, lines);
}

void TableLayouter::EnterRow(std::uint32_t row) {
  for (std::uint32_t c = 0; c < columns_; ++c) {
    if (owner_[c] >= 0) {
      const Placed& p = placed_[static_cast<std::size_t>(owner_[c])];
      if (p.row + p.rows <= row) owner_[c] = -1;
    }
  }
  for (; next_placed_ < placed_.size() && placed_[next_placed_].row == row; ++next_placed_) {
    const Placed& p = placed_[next_placed_];
    for (std::uint32_t c = p.col; c < p.col + p.cols; ++c) {
      owner_[c] = static_cast<std::int64_t>(next_placed_);
    }
  }
}

bool TableLayouter::IsBoundary(std::uint32_t edge) const {
  if (edge == 0 || edge >= columns_) return true;
  return owner_[edge] < 0 || owner_[edge] != owner_[edge - 1];
}

void TableLayouter::AppendCellLine(const Placed& p, std::size_t line, bool pad_right) {
  const std::size_t start = line_start_[p.row];
  int used = 0;
  if (line >= start && line - start < p.line_count) {
    const KeptLines::Line& kept = cell_lines_.At(p.first_line + (line - start));
    const TableContent::Cell& cell = table_.Cells()[p.cell];
    int offset = 0;
    if (cell.header || cell.centred) offset = (p.width - kept.columns) / 2;
    if (cell.right) offset = p.width - kept.columns;
    AppendSpaces(out_, offset);
    out_ += cell_lines_.TextOf(kept);
    used = offset + kept.columns;
  }
  if (pad_right) AppendSpaces(out_, p.width - used);
  out_columns_ += pad_right ? p.width : used;
}

void TableLayouter::EmitContentLine(std::size_t line, LayoutLines& lines) {
  out_.clear();
  out_columns_ = 0;
  if (!style_.border) {
    for (std::uint32_t c = 0; c < columns_; ++c) {
      if (owner_[c] < 0 || (c != 0 && owner_[c] == owner_[c - 1])) continue;
      const Placed& p = placed_[static_cast<std::size_t>(owner_[c])];
      const std::size_t before = out_.size();
      const int before_columns = out_columns_;
      AppendSpaces(out_, x_[c] - out_columns_);
      out_columns_ = std::max(out_columns_, x_[c]);
      AppendCellLine(p, line, false);
      if (out_columns_ == x_[c]) {  // nothing on this line: no spaces for it
        out_.resize(before);
        out_columns_ = before_columns;
      }
    }
    return WriteOut(lines, out_columns_);
  }
  out_ += kVertical;
  out_columns_ = 1;
  for (std::uint32_t c = 0; c < columns_;) {
    out_ += ' ';
    ++out_columns_;
    if (owner_[c] < 0) {
      AppendSpaces(out_, widths_[c]);
      out_columns_ += widths_[c];
      ++c;
    } else {
      const Placed& p = placed_[static_cast<std::size_t>(owner_[c])];
      AppendCellLine(p, line, true);
      c = p.col + p.cols;
    }
    out_ += ' ';
    out_ += kVertical;
    out_columns_ += 2;
  }
  WriteOut(lines, out_columns_);
}

void TableLayouter::EmitRule(std::uint32_t row, std::size_t line, LayoutLines& lines) {
  // The owners are the cells above the rule; one that goes on below crosses it.
  up_.assign(columns_ + 1, false);
  crossed_.assign(columns_, false);
  if (row != 0) {
    for (std::uint32_t e = 0; e <= columns_; ++e) up_[e] = IsBoundary(e);
    for (std::uint32_t c = 0; c < columns_; ++c) {
      crossed_[c] = owner_[c] >= 0 && placed_[static_cast<std::size_t>(owner_[c])].row +
                                              placed_[static_cast<std::size_t>(owner_[c])].rows >
                                          row;
    }
  }
  above_ = owner_;
  down_.assign(columns_ + 1, false);
  if (row < display_rows_) {
    EnterRow(row);
    for (std::uint32_t e = 0; e <= columns_; ++e) down_[e] = IsBoundary(e);
  }
  out_.clear();
  out_columns_ = 0;
  for (std::uint32_t e = 0; e <= columns_;) {
    const bool left = e != 0 && !crossed_[e - 1];
    const bool right = e != columns_ && !crossed_[e];
    out_ += Junction(up_[e], down_[e], left, right);
    ++out_columns_;
    if (e == columns_) break;
    if (crossed_[e]) {
      const Placed& p = placed_[static_cast<std::size_t>(above_[e])];
      out_ += ' ';
      ++out_columns_;
      AppendCellLine(p, line, true);
      out_ += ' ';
      ++out_columns_;
      e = p.col + p.cols;
    } else {
      AppendRepeated(out_, kHorizontal, widths_[e] + 2);
      out_columns_ += widths_[e] + 2;
      ++e;
    }
  }
  WriteOut(lines, out_columns_);
}

void TableLayouter::WriteOut(LayoutLines& lines, int columns) {
  const int centring = style_.centred ? std::max(0, (room_ - table_width_) / 2) : 0;
  const int prefix = style_.indent + centring;
  if (out_.empty()) return lines.WriteEmpty();
  out_.insert(0, static_cast<std::size_t>(prefix), ' ');
  lines.Write(out_, prefix + columns, false);
}

}  // namespace

TableReading LayOutTable(const TableContent& table, const TableStyle& style, LayoutLines& lines) {
  if (table.LaysOutPage()) return TableReading::kAsBlocks;
  TableLayouter layouter(table, style);
  return layouter.Run(lines) ? TableReading::kLaidOut : TableReading::kAsRows;
}

}  // namespace velmorin::readable
