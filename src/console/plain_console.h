#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/byte_writer.h"
#include "console/console.h"
#include "console/key_reader.h"
#include "console/key_source.h"
#include "console/keyboard.h"
#include "console/screen_row.h"
#include "console/speaker.h"
#include "console/terminal_mode.h"
#include "console/tone_queue.h"
#include "text/cp437.h"

namespace velmorin::console {

// The console when standard output is no terminal, or one that cannot move its cursor (a dumb
// terminal): a transcript without control sequences. It models the cursor's screen row; each
// row goes out once, when it is ended (a line end, or text running on past column 80) and at
// Finish() when it holds something, as the text it finally shows without trailing blanks, then
// "\n". So a question answered on one row, or a percentage redrawn in place, leaves only its
// last state. No bell is written; tones and tunes go to the speaker (silent, and taking no
// time, unless one is given). Keys come from the key source (standard input).
//
// On a dumb terminal a question must be seen before it is answered: with
// `show_row_while_waiting` the row as it stands is also shown whenever a key is awaited, after
// a carriage return (CR, the one control sent besides the line end) and padded with spaces over
// what it showed before.
class PlainConsole final : public Console {
 public:
  static constexpr int kRows = 25;

  // What tones and tunes play on. A null speaker or clock: a silent speaker, the system's
  // clock. `stop_requested` cuts a tune short.
  struct Sound {
    std::unique_ptr<Speaker> speaker;
    std::unique_ptr<Clock> clock;
    ToneQueue::StopCheck stop_requested;
  };

  // `encoding` is how text goes out: UTF-8, the locale's other codeset, or code page 437.
  // `keyboard_mode`, held for the console's lifetime: raw mode of a keyboard that is a terminal.
  PlainConsole(std::unique_ptr<ByteWriter> output, std::unique_ptr<KeySource> keys,
               text::TextEncoding encoding, std::unique_ptr<TerminalMode> keyboard_mode = nullptr,
               bool show_row_while_waiting = false, Sound sound = {});
  // With keys from `keys`, and each row ended by `line_end` ("\r\n" on Windows).
  PlainConsole(std::unique_ptr<ByteWriter> output, std::unique_ptr<Keyboard> keys,
               text::TextEncoding encoding, std::string_view line_end, Sound sound = {});
  ~PlainConsole() override;

  // Writes out the cursor's row if it holds anything. Called by the destructor; later output
  // starts a new row.
  void Finish();

  // The rows ended so far plus one, no more than 25: the screen scrolls at the bottom.
  int CurrentRow() override { return row_number_; }
  // Only the column counts: the row is always the current one.
  void SetCursor(int row, int column, bool make_visible = false) override;
  void Print(std::string_view text, bool end_line) override;
  // Waits until a sounding tone has ended.
  void Beep() override { tones_.WaitUntilQuiet(); }
  std::string PollKey() override;
  void Tone(int frequency_hz, Ticks duration) override { tones_.Tone(frequency_hz, duration); }
  void Tune(std::string_view tune) override;

 private:
  void EndRow();
  void ShowRow(std::string_view end);

  // Declared first, so the keyboard's modes are restored after the last output.
  std::unique_ptr<TerminalMode> keyboard_mode_;
  std::unique_ptr<ByteWriter> output_;
  std::unique_ptr<Keyboard> keys_;
  text::TextEncoding encoding_;
  std::string line_end_ = "\n";
  ScreenRow row_;
  int row_number_ = 1;
  bool show_row_while_waiting_ = false;
  // The row as last shown while a key was awaited, for the padding.
  std::string shown_;
  bool row_on_screen_ = false;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<Clock> clock_;
  ToneQueue tones_;
};

}  // namespace velmorin::console
