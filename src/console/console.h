#pragma once

#include <chrono>
#include <ratio>
#include <string>
#include <string_view>

namespace velmorin::console {

// The PC timer tick, 1/18.2 s, in which tone durations are given.
using Ticks = std::chrono::duration<double, std::ratio<5, 91>>;

// The width of the text screen the program draws for.
inline constexpr int kScreenColumns = 80;

// The Esc key as poll key returns it.
inline constexpr char kEsc = 0x1B;
inline constexpr std::string_view kEscKey{&kEsc, 1};

// DOS scan codes of the extended keys the program uses (poll key returns 0 and the code).
inline constexpr char kScanUp = 'H';
inline constexpr char kScanDown = 'P';
inline constexpr char kScanLeft = 'K';
inline constexpr char kScanRight = 'M';
inline constexpr char kScanHome = 'G';
inline constexpr char kScanEnd = 'O';
inline constexpr char kScanDelete = 'S';
inline constexpr char kScanInsert = 'R';
inline constexpr char kScanPageUp = 'I';
inline constexpr char kScanPageDown = 'Q';
inline constexpr char kScanF1 = 0x3B;  // F2 to F10 follow in order
inline constexpr char kScanF11 = static_cast<char>(0x85);
inline constexpr char kScanF12 = static_cast<char>(0x86);
// Ctrl+@ (the NUL character) arrives as an extended key, as on the PC.
inline constexpr char kScanNul = 0x03;

// The text screen of 80 columns, keyboard, bell and speaker. Rows and columns count from 1;
// text is code page 437.
class Console {
 public:
  virtual ~Console() = default;

  virtual int CurrentRow() = 0;
  // Moves the cursor; `make_visible` only ever switches the cursor on.
  virtual void SetCursor(int row, int column, bool make_visible = false) = 0;
  // Shows `text` from the cursor on, continuing on the next row after column 80. Without a
  // line end the cursor stays just after it; with one it goes to column 1 of the next row,
  // scrolling at the bottom.
  virtual void Print(std::string_view text, bool end_line) = 0;
  // Waits until a sounding tone has ended, then rings the bell.
  virtual void Beep() = 0;
  // Empty when no key waits; one byte for an ordinary key; 0 and the scan code for an extended
  // key. It may wait a short while (well under a tenth of a second) for a key to arrive, so a
  // loop that polls does not spin. Once the keyboard can give no more keys (input ended) every
  // poll returns Esc.
  virtual std::string PollKey() = 0;
  // Starts a tone when the previous one has ended; returns without waiting for its own.
  virtual void Tone(int frequency_hz, Ticks duration) = 0;
  // Plays a tune in the music macro language; returns when it has been played.
  virtual void Tune(std::string_view tune) = 0;
};

}  // namespace velmorin::console
