/*
 * Sends lines to the sink, tracking the count and whether the last was empty. Text lines settle a
 * requested blank through BeforeLine first, so a request with no line after it writes nothing. A
 * line begun with WritePiece must be closed by EndPiecedLine before another starts.
 */
#include "engine/readable/layout_lines.h"

#include <algorithm>

namespace velmorin::readable {
namespace {

constexpr std::string_view kSpaces =
    "                                                                ";

}  // namespace

void LayoutLines::Write(std::string_view line, int columns, bool centred, std::string_view suffix,
                        std::size_t indent) {
  BeforeLine();
  const int suffix_columns = static_cast<int>(suffix.size());  // ASCII only
  if (centred) {
    if (indent == kLeadingSpaces) indent = line.find_first_not_of(' ');
    // An all-space line gives npos above, clamped here to the whole line.
    indent = std::min(indent, line.size());
    line.remove_prefix(indent);
    // With width_ 80, columns 20 and indent 4, length is 16 and 32 spaces go in front.
    const int length = columns - static_cast<int>(indent) + suffix_columns;
    if (length < width_) WriteSpaces((width_ - length) / 2);
  }
  sink_.Write(line);
  if (!suffix.empty()) sink_.Write(suffix);
  sink_.EndLine();
  ++lines_written_;
  last_empty_ = false;
  widest_ = std::max(widest_, columns + suffix_columns);
}

void LayoutLines::WriteEmpty() {
  // This empty line itself meets the request.
  blank_requested_ = false;
  if (lines_written_ != 0 && !last_empty_) EmptyLine();
}

void LayoutLines::WriteKeptEmpty() {
  BeforeLine();
  if (lines_written_ != 0) EmptyLine();
}

void LayoutLines::WritePiece(std::string_view bytes) {
  // Only the first piece settles the request; a blank later would split the line.
  if (!in_piece_) BeforeLine();
  in_piece_ = true;
  sink_.Write(bytes);
}

void LayoutLines::EndPiecedLine() {
  if (!in_piece_) BeforeLine();
  in_piece_ = false;
  sink_.EndLine();
  ++lines_written_;
  last_empty_ = false;
}

void LayoutLines::BeforeLine() {
  if (blank_requested_ && lines_written_ != 0 && !last_empty_) EmptyLine();
  // Cleared even when nothing was written, so a request before the first line is lost.
  blank_requested_ = false;
}

void LayoutLines::WriteSpaces(int count) {
  for (; count > 0; count -= static_cast<int>(kSpaces.size())) {
    sink_.Write(
        kSpaces.substr(0, std::min<std::size_t>(static_cast<std::size_t>(count), kSpaces.size())));
  }
}

void LayoutLines::EmptyLine() {
  sink_.EndLine();
  ++lines_written_;
  last_empty_ = true;
}

}  // namespace velmorin::readable
