#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/readable/shown_content.h"
#include "engine/readable/shown_content_recording.h"

namespace velmorin::readable {

// A table's shown content held from its start tag to its end, so that its columns can be
// measured before its first line is written, with where its parts, rows and cells stand in it.
// Bounded: a table whose content passes the budget (kMaxBytes unless set lower) is not held
// further, and the caller reads it on as it streams.
//
// Content a page puts in the table outside any cell (between rows, in a row between cells) is
// a cell of its own where it stands, so that nothing of it is lost.
class TableContent {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{4} * 1024 * 1024;
  // The spans a cell may have, as browsers clamp them.
  static constexpr std::uint32_t kMaxColspan = 1000;
  static constexpr std::uint32_t kMaxRowspan = 65534;

  enum class Part : unsigned char { kHead, kBody, kFoot };
  struct Cell {
    std::size_t begin = 0;  // its content: events [begin, end) of Recording()
    std::size_t end = 0;
    std::uint32_t row = 0;  // in Rows()
    std::uint32_t colspan = 1;
    std::uint32_t rowspan = 1;  // 0: to the end of its part
    bool header = false;        // a th
    bool centred = false;       // align=center or middle
    bool right = false;         // align=right
    bool preformatted = false;  // holds lines kept as written, which never wrap
  };
  struct Row {
    std::uint32_t part = 0;  // in Parts()
    std::uint32_t first_cell = 0;
    std::uint32_t cells = 0;
  };

  // What became of the content handed over.
  enum class Taken : unsigned char { kHeld, kEnded, kFull, kTooWide };

  // Forgets what is held and starts a table, whose start tag has been seen, for a line of
  // `columns` columns.
  void Start(std::size_t budget, int columns);
  std::size_t Bytes() const;

  // The table's content, its start tag excluded. kEnded: this was the table's own end tag
  // (not held); kFull: the content would pass the budget, and this piece is not held;
  // kTooWide: a row has more columns than the line (this piece is held).
  Taken Open(const OpenElement& element);
  Taken Close(Element element);
  Taken Text(std::string_view utf8);

  const ShownContentRecording& Recording() const { return recording_; }
  const std::vector<Part>& Parts() const { return parts_; }
  const std::vector<Row>& Rows() const { return rows_; }
  const std::vector<Cell>& Cells() const { return cells_; }
  // The caption's content (begin == end: none).
  std::size_t CaptionBegin() const { return caption_begin_; }
  std::size_t CaptionEnd() const { return caption_end_; }
  // Whether a cell or the caption holds what a data cell does not (headings, lists, quotations,
  // rules, several paragraphs, a table): the table lays out the page.
  bool LaysOutPage() const { return lays_out_page_; }

 private:
  enum class Place : unsigned char { kTable, kCaption, kCell, kStray };

  bool Fits(std::size_t more) const;
  void StartCell(const OpenElement* element, std::size_t begin);
  void EndCell(std::size_t end);
  void StartRow();
  void StartPart(Part part);
  void NoteOpen(Element element);
  void NoteClose(Element element);
  static bool IsParagraphLike(Element element);
  // A cell, row or part starting, or the end of what holds them, ends a cell of stray content.
  static bool IsStructure(Element element);

  ShownContentRecording recording_;
  std::vector<Part> parts_;
  std::vector<Row> rows_;
  std::vector<Cell> cells_;
  std::size_t budget_ = kMaxBytes;
  std::uint64_t most_columns_ = 0;
  std::uint64_t row_columns_ = 0;  // the columns the cells of the row open take
  std::size_t caption_begin_ = 0;
  std::size_t caption_end_ = 0;
  bool lays_out_page_ = false;

  std::size_t depth_ = 0;        // elements open inside the table
  Place place_ = Place::kTable;  // where the content now comes
  std::size_t place_depth_ = 0;  // the depth the caption, cell or stray content began at
  std::size_t row_depth_ = 0;    // of the row open (0: none)
  int blocks_in_cell_ = 0;       // paragraphs and divisions side by side in the cell open
  int open_blocks_in_cell_ = 0;  // of them, open now
};

}  // namespace velmorin::readable
