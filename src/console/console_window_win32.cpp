#include "console/console_window_win32.h"

#include <algorithm>
#include <string>
#include <utility>

#include "console/tune_player.h"
#include "text/cp437.h"

namespace velmorin::console {
namespace {

constexpr UINT kCodePage437 = 437;

// What the PC screen shows for each byte, as the console's UTF-16; byte 0 shows blank.
std::wstring CellCharacters(std::string_view cells) {
  std::wstring wide;
  wide.reserve(cells.size());
  for (const char b : cells) {
    const char32_t c = text::Cp437ToUnicode(static_cast<unsigned char>(b));
    wide.push_back(c == 0 ? L' ' : static_cast<wchar_t>(c));
  }
  return wide;
}

}  // namespace

ConsoleWindow::ConsoleWindow(Parts parts)
    : output_(parts.output),
      keys_(std::move(parts.keys)),
      speaker_(std::move(parts.speaker)),
      clock_(std::move(parts.clock)),
      tones_(*speaker_, *clock_, std::move(parts.stop_requested)) {
  saved_code_page_ = GetConsoleOutputCP();
  if (saved_code_page_ != kCodePage437) SetConsoleOutputCP(kCodePage437);
  // Line ends and the bell are acted on only with processed output.
  if (GetConsoleMode(output_, &saved_mode_) && (saved_mode_ & ENABLE_PROCESSED_OUTPUT) == 0) {
    mode_changed_ = SetConsoleMode(output_, saved_mode_ | ENABLE_PROCESSED_OUTPUT) != 0;
  }
  TellWhenNarrow();
  column_ = std::clamp(Info().dwCursorPosition.X + 1, 1, kColumns + 1);
}

// A narrower console wraps the questions of 79 columns over several rows. A run from a full
// command line asks none and works as well as ever, so the run goes on, the user told why
// the rows may wrap.
void ConsoleWindow::TellWhenNarrow() {
  const CONSOLE_SCREEN_BUFFER_INFO info = Info();
  const int window = info.srWindow.Right - info.srWindow.Left + 1;
  const int width = std::min<int>(window, info.dwSize.X);
  if (width <= 0 || width >= kColumns) return;
  WriteProcessed("Velmorin needs a console " + std::to_string(kColumns) +
                 " columns wide; this one has " + std::to_string(width) + ".\r\n");
}

ConsoleWindow::~ConsoleWindow() {
  // The shell goes on where the cursor is.
  PlaceCursor();
  if (mode_changed_) SetConsoleMode(output_, saved_mode_);
  if (saved_code_page_ != 0 && saved_code_page_ != kCodePage437) {
    SetConsoleOutputCP(saved_code_page_);
  }
}

CONSOLE_SCREEN_BUFFER_INFO ConsoleWindow::Info() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output_, &info);
  return info;
}

int ConsoleWindow::CurrentRow() {
  const CONSOLE_SCREEN_BUFFER_INFO info = Info();
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  return std::clamp(info.dwCursorPosition.Y - info.srWindow.Top + 1, 1, std::max(height, 1));
}

void ConsoleWindow::SetCursor(int, int column, bool make_visible) {
  column_ = std::clamp(column, 1, kColumns);
  PlaceCursor();
  if (make_visible) {
    CONSOLE_CURSOR_INFO cursor{};
    if (GetConsoleCursorInfo(output_, &cursor) && !cursor.bVisible) {
      cursor.bVisible = TRUE;
      SetConsoleCursorInfo(output_, &cursor);
    }
  }
}

void ConsoleWindow::Print(std::string_view text, bool end_line) {
  while (!text.empty()) {
    if (column_ > kColumns) NextRow();
    const std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
    const std::string_view cells = text.substr(0, room);
    WriteCells(cells);
    text.remove_prefix(cells.size());
  }
  if (end_line) {
    NextRow();
  } else {
    PlaceCursor();
  }
}

void ConsoleWindow::Beep() {
  tones_.WaitUntilQuiet();
  WriteProcessed("\a");
}

void ConsoleWindow::Tone(int frequency_hz, Ticks duration) {
  tones_.Tone(frequency_hz, duration);
}

void ConsoleWindow::Tune(std::string_view tune) {
  PlayTune(tune, tones_);
}

// At the cursor's row, from the program's column on; the console's cursor does not move.
void ConsoleWindow::WriteCells(std::string_view cells) {
  const std::wstring wide = CellCharacters(cells);
  const COORD at{static_cast<SHORT>(column_ - 1), Info().dwCursorPosition.Y};
  DWORD written = 0;
  WriteConsoleOutputCharacterW(output_, wide.data(), static_cast<DWORD>(wide.size()), at, &written);
  column_ += static_cast<int>(cells.size());
}

// The console moves the cursor down, scrolls at the bottom of its buffer and keeps the cursor
// inside the window.
void ConsoleWindow::NextRow() {
  column_ = 1;
  PlaceCursor();
  WriteProcessed("\r\n");
}

// Just after column 80 the cursor stays on column 80, as on a terminal.
void ConsoleWindow::PlaceCursor() {
  const CONSOLE_SCREEN_BUFFER_INFO info = Info();
  const int last = std::max<int>(info.dwSize.X, 1);
  const SHORT x = static_cast<SHORT>(std::min({column_, kColumns, last}) - 1);
  SetConsoleCursorPosition(output_, COORD{x, info.dwCursorPosition.Y});
}

void ConsoleWindow::WriteProcessed(std::string_view bytes) {
  DWORD written = 0;
  WriteConsoleA(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace velmorin::console
