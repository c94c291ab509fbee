#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/byte_writer.h"
#include "console/console.h"
#include "console/fd_writer.h"
#include "console/key_reader.h"
#include "console/key_source.h"
#include "console/speaker.h"
#include "console/terminal_controls.h"
#include "console/terminal_mode.h"
#include "console/terminal_screen.h"
#include "console/tone_queue.h"
#include "text/cp437.h"

namespace velmorin::console {

// The console when standard output is a terminal. The screen is drawn through a model of it
// (TerminalScreen, which lists the sequences sent), so the terminal receives only what changes,
// in one write per call at most; the cursor is brought to its place when a key is awaited, a
// tune plays, the cursor is switched on or the console goes. Keys come from the key source
// through the key decoder; the bell is byte 7, after any sounding tone; tones and tunes go to
// the speaker. After the program was stopped and continued the row is drawn again.
class TerminalConsole final : public Console {
 public:
  // The rows taken when the terminal does not tell its height.
  static constexpr int kDefaultHeight = 25;

  struct Parts {
    std::unique_ptr<TerminalMode> mode;  // may be null: input is not a terminal
    std::unique_ptr<ByteWriter> output;
    std::unique_ptr<KeySource> keys;
    std::unique_ptr<Speaker> speaker;
    std::unique_ptr<Clock> clock;
    ToneQueue::StopCheck stop_requested;  // may be empty: nothing cuts a tune short
    // The keyboard is the terminal, which can say where its cursor is.
    bool can_locate_cursor = false;
    TerminalControls controls = TerminalControls::Ecma48();
  };

  // How long after the question an answer about the cursor's position that did not come in
  // time is still awaited at the end, so that it reaches neither the screen nor the shell.
  static constexpr std::chrono::milliseconds kLateCursorReportWait{1000};

  // `height`: the terminal's rows, 0 when unknown. `start`: where the cursor is, when known;
  // without it the cursor counts as at column 1 of row 1, until the terminal is asked where it
  // is: with `parts.can_locate_cursor`, when the first key is awaited (a question needs the
  // row; a run that asks nothing asks the terminal nothing).
  TerminalConsole(Parts parts, text::TextEncoding encoding, int height,
                  std::optional<CursorPosition> start);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Asked of the terminal once at start, then counted: line ends and text running on past
  // column 80 go down a row, up to the terminal's bottom row, where the terminal scrolls.
  int CurrentRow() override { return screen_.Row(); }
  // Only the column counts: the row is always the current one.
  void SetCursor(int row, int column, bool make_visible = false) override;
  void Print(std::string_view text, bool end_line) override;
  void Beep() override;
  std::string PollKey() override;
  void Tone(int frequency_hz, Ticks duration) override;
  void Tune(std::string_view tune) override;

 private:
  void CatchUpAfterResume();
  void LocateCursor();
  void Send();

  // Declared first, so the terminal's modes are restored after the last output.
  std::unique_ptr<TerminalMode> mode_;
  std::unique_ptr<ByteWriter> output_;
  KeyReader keys_;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<Clock> clock_;
  ToneQueue tones_;
  TerminalScreen screen_;
  bool locate_cursor_;
  std::chrono::steady_clock::time_point located_at_{};
  bool report_due_ = false;  // the terminal's mode was told that a reply is due
};

// The terminal console over `output_fd`, a terminal that takes `controls`, with keys from
// `input_fd`: sets raw mode when the input is a terminal too (so that it may be asked where the
// cursor is), and takes the height and the speaker from the output's terminal. Descriptors are
// borrowed. `stop_requested` cuts a tune short, and stops the output waiting for a terminal that
// takes nothing.
std::unique_ptr<Console> MakeTerminalConsole(int input_fd, int output_fd,
                                             text::TextEncoding encoding,
                                             TerminalControls controls = TerminalControls::Ecma48(),
                                             StopQuery stop_requested = nullptr);

}  // namespace velmorin::console
