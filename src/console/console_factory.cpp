#include "console/console_factory.h"

#include "text/cp437.h"
#include "console/fd_key_source.h"
#include "console/fd_writer.h"
#include "console/plain_console.h"
#include "console/standard_streams.h"
#include "console/terminal_console.h"

namespace velmorin::console {

bool StdoutIsTerminal() {
  return IsTerminal(kStandardOutput);
}

std::unique_ptr<Console> MakeConsole(StopQuery stop_requested) {
  if (StdoutIsTerminal()) {
    return MakeTerminalConsole(kStandardInput, kStandardOutput, text::LocaleEncoding(),
                               stop_requested);
  }
  return std::make_unique<PlainConsole>(std::make_unique<FdWriter>(kStandardOutput, stop_requested),
                                        std::make_unique<FdKeySource>(kStandardInput),
                                        text::LocaleEncoding());
}

}  // namespace velmorin::console
