#include "console/plain_console.h"

#include <algorithm>
#include <utility>

namespace velmorin::console {

PlainConsole::PlainConsole(std::unique_ptr<ByteWriter> output, std::unique_ptr<KeySource> keys,
                           TextEncoding encoding)
    : PlainConsole(std::move(output), std::make_unique<KeyReader>(std::move(keys), encoding),
                   encoding, "\n") {}

PlainConsole::PlainConsole(std::unique_ptr<ByteWriter> output, std::unique_ptr<Keyboard> keys,
                           TextEncoding encoding, std::string_view line_end)
    : output_(std::move(output)),
      keys_(std::move(keys)),
      encoding_(encoding),
      line_end_(line_end) {}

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
  output_->Write(Cp437ToEncoding(row_.ShownText(), encoding_) + line_end_);
  row_.Clear();
  row_number_ = std::min(row_number_ + 1, kRows);
}

}  // namespace velmorin::console
