#include <optional>
#include <string>
#include <utility>

#include "console/fd_key_source.h"
#include "console/fd_writer.h"
#include "console/raw_mode_posix.h"
#include "console/speaker_choice.h"
#include "console/standard_streams.h"
#include "console/terminal_console.h"
#include "console/terminal_size.h"

namespace velmorin::console {

std::unique_ptr<Console> MakeTerminalConsole(int input_fd, int output_fd,
                                             text::TextEncoding encoding, TerminalControls controls,
                                             StopQuery stop_requested) {
  TerminalConsole::Parts parts;
  // Only a keyboard that is the terminal carries its answer to a question; asked otherwise, the
  // answer would reach the shell after the program.
  const bool keyboard_is_terminal = IsTerminal(input_fd);
  // Raw mode first: the terminal's answer must be neither echoed nor held back for a line end.
  if (keyboard_is_terminal) {
    parts.mode = std::make_unique<RawModeGuard>(input_fd, output_fd, controls.LeavingRow());
  }
  parts.output = std::make_unique<FdWriter>(output_fd, stop_requested);
  // A narrower terminal wraps the questions of 79 columns over several rows. A run from a full
  // command line asks none and works as well as ever, so the run goes on, the user told why
  // the rows may wrap.
  if (const int width = TerminalWidth(output_fd); width > 0 && width < kScreenColumns) {
    parts.output->Write("Velmorin needs a terminal " + std::to_string(kScreenColumns) +
                        " columns wide; this one has " + std::to_string(width) + ".\r\n");
  }
  parts.keys = std::make_unique<FdKeySource>(input_fd);
  parts.can_locate_cursor = keyboard_is_terminal && controls.reports_cursor;
  parts.controls = std::move(controls);
  parts.speaker = OpenSpeaker(output_fd);
  parts.clock = std::make_unique<SteadyClock>();
  parts.stop_requested = stop_requested;
  return std::make_unique<TerminalConsole>(std::move(parts), encoding, TerminalHeight(output_fd),
                                           std::nullopt);
}

}  // namespace velmorin::console
