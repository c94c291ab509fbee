#pragma once

#include <cstddef>
#include <string_view>

#include "engine/line_sink.h"

namespace velmorin::readable {

// The lines of the layout as they go to the sink, and the empty lines between blocks: a block
// asks for an empty line before the next line, and such requests collapse as margins do (one
// empty line at most, none at the start of the text, none after an empty line).
class LayoutLines {
 public:
  LayoutLines(int width, engine::LineSink& sink) : width_(width), sink_(sink) {}

  void RequestBlank() { blank_requested_ = true; }
  void CancelBlank() { blank_requested_ = false; }

  // One line of `columns` columns, then `suffix` (a hyphen after a cut word). A centred line
  // loses its indent, its first `indent` bytes (spaces; kLeadingSpaces: all its leading
  // spaces), and gets floor((width - columns) / 2) spaces in front instead, its columns
  // counted without the indent.
  static constexpr std::size_t kLeadingSpaces = static_cast<std::size_t>(-1);
  void Write(std::string_view line, int columns, bool centred, std::string_view suffix = {},
             std::size_t indent = kLeadingSpaces);
  // An empty line of the text itself (two line breaks in a row), never at its start and never
  // right after another empty line.
  void WriteEmpty();
  // An empty line of preformatted text: never at the start, but a run of them is kept.
  void WriteKeptEmpty();
  // A line too long to hold, written in pieces, then ended.
  void WritePiece(std::string_view bytes);
  void EndPiecedLine();

  // The widest line written since ResetWidest (its columns without centring), for underlines.
  int Widest() const { return widest_; }
  void ResetWidest() { widest_ = 0; }
  // How many lines have been written, empty ones included.
  std::size_t LinesWritten() const { return lines_written_; }

 private:
  void BeforeLine();
  void WriteSpaces(int count);
  void EmptyLine();

  int width_;
  engine::LineSink& sink_;
  bool blank_requested_ = false;
  bool last_empty_ = false;
  bool in_piece_ = false;
  int widest_ = 0;
  std::size_t lines_written_ = 0;
};

}  // namespace velmorin::readable
