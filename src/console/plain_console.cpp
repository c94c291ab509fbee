#include "console/plain_console.h"

#include <algorithm>
#include <utility>

#include "console/tune_player.h"

namespace velmorin::console {

PlainConsole::PlainConsole(std::unique_ptr<ByteWriter> output, std::unique_ptr<KeySource> keys,
                           TextEncoding encoding, std::unique_ptr<Speaker> speaker,
                           std::unique_ptr<Clock> clock, ToneQueue::StopCheck stop_requested)
    : output_(std::move(output)),
      keys_(std::move(keys), encoding),
      encoding_(encoding),
      speaker_(speaker ? std::move(speaker) : std::make_unique<SilentSpeaker>()),
      clock_(clock ? std::move(clock) : std::make_unique<SteadyClock>()),
      tones_(*speaker_, *clock_, std::move(stop_requested)) {}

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

void PlainConsole::Tune(std::string_view tune) {
  PlayTune(tune, tones_);
}

void PlainConsole::EndRow() {
  // One write per row keeps a transcript read by another program whole.
  output_->Write(Cp437ToEncoding(row_.ShownText(), encoding_) + "\n");
  row_.Clear();
  row_number_ = std::min(row_number_ + 1, kRows);
}

}  // namespace velmorin::console
