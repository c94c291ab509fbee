/*
 * Print fills a modelled row, and EndRow writes it out when it is full or the line ends. SetCursor
 * moves only within that row, so later text replaces earlier cells before they are written. With
 * show_row_while_waiting_, PollKey puts the unfinished row on the terminal through ShowRow; shown_
 * and row_on_screen_ record what stands there, so that a later ShowRow, EndRow or Finish can write
 * over it.
 */
#include "console/plain_console.h"

#include <algorithm>
#include <utility>

#include "console/tune_player.h"

namespace velmorin::console {

// Members are built in declaration order: speaker_ and clock_ must stay declared ahead of tones_,
// which is built from what they point to.
PlainConsole::PlainConsole(std::unique_ptr<ByteWriter> output, std::unique_ptr<KeySource> keys,
                           text::TextEncoding encoding, std::unique_ptr<TerminalMode> keyboard_mode,
                           bool show_row_while_waiting, Sound sound)
    : keyboard_mode_(std::move(keyboard_mode)),
      output_(std::move(output)),
      keys_(std::make_unique<KeyReader>(std::move(keys), encoding)),
      encoding_(encoding),
      show_row_while_waiting_(show_row_while_waiting),
      speaker_(sound.speaker ? std::move(sound.speaker) : std::make_unique<SilentSpeaker>()),
      clock_(sound.clock ? std::move(sound.clock) : std::make_unique<SteadyClock>()),
      tones_(*speaker_, *clock_, std::move(sound.stop_requested)) {}

PlainConsole::PlainConsole(std::unique_ptr<ByteWriter> output, std::unique_ptr<Keyboard> keys,
                           text::TextEncoding encoding, std::string_view line_end, Sound sound)
    : output_(std::move(output)),
      keys_(std::move(keys)),
      encoding_(encoding),
      line_end_(line_end),
      speaker_(sound.speaker ? std::move(sound.speaker) : std::make_unique<SilentSpeaker>()),
      clock_(sound.clock ? std::move(sound.clock) : std::make_unique<SteadyClock>()),
      tones_(*speaker_, *clock_, std::move(sound.stop_requested)) {}

PlainConsole::~PlainConsole() {
  Finish();
}

// EndRow leaves the row blank and off the screen, so a second call, such as the destructor's,
// writes nothing.
void PlainConsole::Finish() {
  if (!row_.IsBlank()) {
    EndRow();
  } else if (row_on_screen_) {
    // The shell's prompt starts at column 1 of the blanked row.
    output_->Write("\r");
    row_on_screen_ = false;
    shown_.clear();
  }
}

void PlainConsole::SetCursor(int, int column, bool) {
  row_.MoveTo(column);
}

void PlainConsole::Print(std::string_view text, bool end_line) {
  for (char b : text) {
    // Checked before each character, not after: 80 characters with end_line set end one row, not
    // two.
    if (row_.Full()) EndRow();
    row_.Put(b);
  }
  if (end_line) EndRow();
}

void PlainConsole::Tune(std::string_view tune) {
  PlayTune(tune, tones_);
}

std::string PlainConsole::PollKey() {
  if (show_row_while_waiting_) {
    // After Ctrl+Z and fg the row may be gone from the terminal.
    const bool resumed = keyboard_mode_ != nullptr && keyboard_mode_->TakeResumed();
    // A blank row equals the empty shown_, so polls write nothing until the text changes.
    if (resumed || row_.ShownText() != shown_) ShowRow("");
  }
  return keys_->PollKey();
}

void PlainConsole::ShowRow(std::string_view end) {
  const std::string text = row_.ShownText();
  // Each code page 437 byte is one column, however many bytes it takes in the encoding.
  const std::size_t cover = shown_.size() > text.size() ? shown_.size() - text.size() : 0;
  // With "100%" shown and "5%" now, cover is 2 and the spaces wipe the old "0%".
  output_->Write("\r" + text::Cp437ToEncoding(text, encoding_) + std::string(cover, ' ') +
                 std::string(end));
  shown_ = text;
  row_on_screen_ = true;
}

void PlainConsole::EndRow() {
  if (row_on_screen_) {
    ShowRow(line_end_);
  } else {
    // One write per row keeps a transcript read by another program whole.
    output_->Write(text::Cp437ToEncoding(row_.ShownText(), encoding_) + line_end_);
  }
  row_on_screen_ = false;
  shown_.clear();
  row_.Clear();
  row_number_ = std::min(row_number_ + 1, kRows);
}

}  // namespace velmorin::console
