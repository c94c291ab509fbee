/*
 * Turns console calls into changes to a screen model and writes the bytes the model queues to the
 * terminal. A call that draws first catches up after a resume, then changes the model and ends its
 * drawing with Send; a plain tone bypasses the screen. The cursor question's deadline is shared by
 * the key polls and the destructor.
 */
#include "console/terminal_console.h"

#include <utility>

#include "console/tune_player.h"

namespace velmorin::console {

// The tone queue takes references to the speaker and clock, so both members must be initialized
// before it.
TerminalConsole::TerminalConsole(Parts parts, text::TextEncoding encoding, int height,
                                 std::optional<CursorPosition> start)
    : mode_(std::move(parts.mode)),
      output_(std::move(parts.output)),
      keys_(std::move(parts.keys), encoding),
      speaker_(std::move(parts.speaker)),
      clock_(std::move(parts.clock)),
      tones_(*speaker_, *clock_, std::move(parts.stop_requested)),
      screen_(encoding, height > 0 ? height : kDefaultHeight, start ? &*start : nullptr,
              std::move(parts.controls)),
      locate_cursor_(parts.can_locate_cursor) {}

TerminalConsole::~TerminalConsole() {
  // The shell goes on where the cursor is.
  screen_.PlaceCursor();
  Send();
  // The deadline counts from the question: if the program ends 300 ms after asking, at most 700 ms
  // of waiting remain.
  if (mode_ != nullptr && keys_.CursorReportPending()) {
    mode_->DropLateCursorReport(located_at_ + kLateCursorReportWait);
  }
}

void TerminalConsole::SetCursor(int, int column, bool make_visible) {
  CatchUpAfterResume();
  screen_.MoveTo(column);
  if (make_visible) screen_.ShowCursor();
  Send();
}

void TerminalConsole::Print(std::string_view text, bool end_line) {
  CatchUpAfterResume();
  screen_.Print(text, end_line);
  Send();
}

void TerminalConsole::Beep() {
  CatchUpAfterResume();
  tones_.WaitUntilQuiet();
  screen_.Bell();
  Send();
}

std::string TerminalConsole::PollKey() {
  CatchUpAfterResume();
  screen_.PlaceCursor();
  Send();
  if (locate_cursor_) LocateCursor();
  std::string key = keys_.PollKey();
  // The late reply came in with the keys, so the deadline set in LocateCursor is withdrawn.
  if (report_due_ && !keys_.CursorReportPending()) {
    report_due_ = false;
    mode_->CursorReportDue(std::nullopt);
  }
  return key;
}

void TerminalConsole::Tone(int frequency_hz, Ticks duration) {
  tones_.Tone(frequency_hz, duration);
}

void TerminalConsole::Tune(std::string_view tune) {
  CatchUpAfterResume();
  screen_.PlaceCursor();
  Send();
  PlayTune(tune, tones_);
}

// Only queues the redrawn row; the caller's Send writes it. TakeResumed reports a resume once, so
// Forget must follow at once.
void TerminalConsole::CatchUpAfterResume() {
  if (mode_ == nullptr || !mode_->TakeResumed()) return;
  screen_.Forget();
  screen_.PlaceCursor();
}

// Once, with the cursor placed: the terminal's answer is where the program has it.
void TerminalConsole::LocateCursor() {
  // Cleared before asking, so a terminal that never answers is not asked again.
  locate_cursor_ = false;
  located_at_ = std::chrono::steady_clock::now();
  // Due from the question on: a signal may end the program while the answer is awaited here.
  if (mode_ != nullptr) mode_->CursorReportDue(located_at_ + kLateCursorReportWait);
  if (const std::optional<CursorPosition> at = keys_.AskCursorPosition(*output_)) {
    screen_.Locate(*at);
  }
  report_due_ = mode_ != nullptr && keys_.CursorReportPending();
  if (mode_ != nullptr && !report_due_) mode_->CursorReportDue(std::nullopt);
}

void TerminalConsole::Send() {
  const std::string bytes = screen_.TakeOutput();
  if (!bytes.empty()) output_->Write(bytes);
}

}  // namespace velmorin::console
