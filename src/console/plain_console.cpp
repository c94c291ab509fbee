#include "console/plain_console.h"

#include <algorithm>
#include <utility>

namespace velmorin::console {

PlainConsole::PlainConsole(std::unique_ptr<ByteWriter> output, std::unique_ptr<KeySource> keys,
                           text::TextEncoding encoding)
    : output_(std::move(output)), keys_(std::move(keys), encoding), encoding_(encoding) {}

PlainConsole::~PlainConsole() {
  Finish();
}

void PlainConsole::Finish() {
  if (!row_.IsBlank()) EndRow();
}

void PlainConsole::SetCursor(int, int column, bool) {
  row_.MoveTo(column);
}

void PlainConsole::Print(std::string_view text, bool end_line) {
  for (char b : text) {
    if (row_.Full()) EndRow();
    row_.Put(b);
  }
  if (end_line) EndRow();
}

void PlainConsole::EndRow() {
  // One write per row keeps a transcript read by another program whole.
  output_->Write(text::Cp437ToEncoding(row_.ShownText(), encoding_) + "\n");
  row_.Clear();
  row_number_ = std::min(row_number_ + 1, kRows);
}

}  // namespace velmorin::console
