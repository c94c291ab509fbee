#pragma once

#include <cstddef>
#include <string>

#include "console/console.h"

namespace velmorin::frontend {

// The sound of a refused key, and whether leaving the field plays a tune.
enum class SoundMode {
  kSilent = 0,
  kBell = 1,          // the console bell on refusal
  kTone = 2,          // a 200 Hz tone of one tick on refusal
  kToneAndTunes = 3,  // that tone, and a tune for each way of leaving
};

// Which keys leave the field besides Enter and Escape.
enum class ExitKeys {
  kEnterAndEscape = 0,
  kFormKeys = 1,  // Tab, Up and Down too, for forms of several fields
};

// What the field columns after the end of the text hold.
enum class FillMode {
  kSpaces = 0,   // blanks; on opening the caller's prompt provides them
  kByte255 = 1,  // byte 255, blank on the screen but told apart from typed spaces
};

// How the field was left; the values are the field's exit codes.
enum class FieldExit { kEnter = 0, kEscape = 1, kTab = 2, kUp = 3, kDown = 4 };

struct EntryFieldParams {
  // The proposal: the first typed character replaces it, the first Delete erases it, and the
  // first cursor key or Backspace makes it editable.
  std::string initial_text;
  // The field covers columns column+1 to column+width of the current row (column >= 0,
  // width >= 1). Nothing is drawn past column 80.
  int column = 0;
  std::size_t max_length = 250;
  std::size_t width = 52;
  SoundMode sound = SoundMode::kBell;
  ExitKeys exit_keys = ExitKeys::kEnterAndEscape;
  FillMode fill = FillMode::kByte255;
};

struct EntryFieldResult {
  std::string text;  // as edited when the field was left, Escape included; not trimmed
  FieldExit exit;
};

// A one-line editor on the current row: shows a window of `width` columns onto a text of up to
// `max_length` characters, always in insert mode, and returns when an exit key is pressed.
// Typed keys are taken only from a fixed list of file-name characters. Runs in the settings
// failure region; a keyboard break throws BreakRequest.
EntryFieldResult RunEntryField(console::Console& console, const EntryFieldParams& params);

}  // namespace velmorin::frontend
