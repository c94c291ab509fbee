#include <optional>
#include <utility>

#include "console/console_factory.h"
#include "console/fd_key_source.h"
#include "console/fd_writer.h"
#include "console/plain_console.h"
#include "console/speaker_choice.h"
#include "console/standard_streams.h"
#include "console/terminal_console.h"
#include "console/terminal_kind.h"
#include "console/terminal_mode.h"
#include "text/cp437.h"

namespace velmorin::console {

bool StdoutIsTerminal() {
  return IsTerminal(kStandardOutput);
}

std::unique_ptr<Console> MakeConsole(StopQuery stop_requested) {
  const bool screen_is_terminal = StdoutIsTerminal();
  if (std::optional<TerminalControls> controls =
          screen_is_terminal ? DescribeTerminal(kStandardOutput) : std::nullopt) {
    return MakeTerminalConsole(kStandardInput, kStandardOutput, text::LocaleEncoding(),
                               std::move(*controls), stop_requested);
  }
  // Keys act as they are pressed whenever the keyboard is a terminal, whatever the screen is.
  // A dumb terminal may still be a Linux virtual console with its PC speaker; without any
  // terminal the sound card may still be heard.
  PlainConsole::Sound sound{OpenSpeaker(screen_is_terminal ? kStandardOutput : -1), nullptr,
                            ToneQueue::StopCheck(stop_requested)};
  return std::make_unique<PlainConsole>(std::make_unique<FdWriter>(kStandardOutput, stop_requested),
                                        std::make_unique<FdKeySource>(kStandardInput),
                                        text::LocaleEncoding(), KeyboardRawMode(kStandardInput),
                                        screen_is_terminal, std::move(sound));
}

}  // namespace velmorin::console
