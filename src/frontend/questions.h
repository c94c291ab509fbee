#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"
#include "frontend/run_settings.h"

namespace velmorin::frontend {

// The set-up dialogue: the questions that settle what the command line left open, the entry
// field that takes a file name, and what they share (the key poll, the clear-line operation,
// the note for a question that no keyboard can answer).

// One poll of the keyboard for a question or the entry field. Throws BreakRequest when a
// keyboard break or a termination request is pending, so Ctrl+C, SIGTERM and SIGHUP end the run
// at whatever question is open; otherwise returns what console.PollKey() returns.
std::string PollKeyOrBreak(console::Console& console);

// Blanks columns 1 to 79 of the current row (column 80 is left alone, so nothing wraps) and puts
// the cursor back on column 1 of that row. Runs in the settings failure region.
void ClearLine(console::Console& console);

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

// A question that met the end of a keyboard that is not one (standard input no terminal, and
// ended) stops the run as Esc does; one line on standard error then tells a script which
// question went unanswered and why. The screen rows stay as they are.

// The line for a question about `missing` ("no HTML file given", "width 20 is below 30"),
// which the keyboard would have answered by `asking` ("ask for one").
std::string UnansweredNote(std::string_view missing, std::string_view asking);

// Writes the note when standard input has ended.
void NoteIfUnanswerable(std::string_view missing, std::string_view asking);

// How a width from the command line reads in the note: as short as it can be written.
std::string WidthAsGiven(float width);

// The set-up questions. Each uses the current row from column 1, blanks it when answered, and
// on Esc blanks it and calls StopByUser. Each polls through PollKeyOrBreak, so a keyboard break
// throws BreakRequest. They touch only the screen and the settings; files and failure regions
// outside the entry field are the caller's.

// While the HTML file name is empty: asks for it in a 52-column field and stores it trimmed of
// spaces. A name that is already set is kept and nothing is asked.
void AskHtmlFileName(console::Console& console, RunSettings& settings);

// While the text file name is empty: asks for it, proposing `default_name`, and stores it
// trimmed of spaces, exactly as typed otherwise.
void AskTextFileName(console::Console& console, RunSettings& settings,
                     std::string_view default_name);

// Whether an existing text file with content may be overwritten: true for Y, false for N
// (either case).
bool AskOverwrite(console::Console& console);

// When the maximal characters per line are below 30 or not a number: lets the user choose 30
// to 250 with the arrow keys, starting at 70, and stores it. Settings failure region.
void AskLineWidth(console::Console& console, RunSettings& settings);

// When the centring is undecided: asks Y/N and stores enabled or disabled. Settings failure
// region.
void AskCentring(console::Console& console, RunSettings& settings);

}  // namespace velmorin::frontend
