#include "console/console_factory.h"

#include <utility>

#include "console/cp437.h"
#include "console/fd_key_source.h"
#include "console/fd_writer.h"
#include "console/plain_console.h"
#include "console/speaker_choice.h"
#include "console/standard_streams.h"
#include "console/terminal_console.h"

namespace velmorin::console {

bool StdoutIsTerminal() {
  return IsTerminal(kStandardOutput);
}

std::unique_ptr<Console> MakeConsole(ToneQueue::StopCheck stop_requested) {
  if (StdoutIsTerminal()) {
    return MakeTerminalConsole(kStandardInput, kStandardOutput, LocaleEncoding(),
                               std::move(stop_requested));
  }
  // No terminal to carry a PC speaker, but the sound card may still be heard.
  return std::make_unique<PlainConsole>(std::make_unique<FdWriter>(kStandardOutput),
                                        std::make_unique<FdKeySource>(kStandardInput),
                                        LocaleEncoding(), OpenSpeaker(-1), nullptr,
                                        std::move(stop_requested));
}

}  // namespace velmorin::console
