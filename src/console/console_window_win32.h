#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/speaker.h"
#include "console/tone_queue.h"

namespace velmorin::console {

// The console when standard output is a Windows console, drawn with the classic console calls
// (a console keeps terminal sequences as text): the output code page is 437 while the console
// lives; text is written at the cursor as the cells' characters (WriteConsoleOutputCharacterW,
// which acts on no control byte); CR LF and the bell go through WriteConsoleA. Rows count from
// the top of the console's window, which may show only part of a taller buffer, and a line end
// at the bottom scrolls. The program's column, 1 to 80 or 81 after column 80, is kept here, so
// a window wider than 80 columns still breaks rows after column 80. The code page and the
// output mode found are restored at the end; the cursor is only ever switched on. The handle is
// borrowed.
class ConsoleWindow final : public Console {
 public:
  struct Parts {
    HANDLE output;
    std::unique_ptr<Keyboard> keys;
    std::unique_ptr<Speaker> speaker;
    std::unique_ptr<Clock> clock;
    ToneQueue::StopCheck stop_requested;  // may be empty: nothing cuts a tune short
  };

  explicit ConsoleWindow(Parts parts);
  ~ConsoleWindow() override;
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;

  int CurrentRow() override;
  // Only the column counts: the row is always the current one.
  void SetCursor(int row, int column, bool make_visible = false) override;
  void Print(std::string_view text, bool end_line) override;
  void Beep() override;
  std::string PollKey() override { return keys_->PollKey(); }
  void Tone(int frequency_hz, Ticks duration) override;
  void Tune(std::string_view tune) override;

 private:
  static constexpr int kColumns = 80;

  CONSOLE_SCREEN_BUFFER_INFO Info() const;
  // Before anything else: a console narrower than 80 columns is told the width needed.
  void TellWhenNarrow();
  void WriteCells(std::string_view cells);
  void NextRow();
  void PlaceCursor();
  void WriteProcessed(std::string_view bytes);

  HANDLE output_;
  std::unique_ptr<Keyboard> keys_;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<Clock> clock_;
  ToneQueue tones_;
  UINT saved_code_page_ = 0;
  DWORD saved_mode_ = 0;
  bool mode_changed_ = false;
  int column_ = 1;
};

}  // namespace velmorin::console
