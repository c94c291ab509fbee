#include "console/console_factory.h"

#include "console/cp437.h"
#include "console/fd_key_source.h"
#include "console/fd_writer.h"
#include "console/plain_console.h"
#include "console/standard_streams.h"

namespace velmorin::console {

bool StdoutIsTerminal() {
  return IsTerminal(kStandardOutput);
}

std::unique_ptr<Console> MakeConsole() {
  // The terminal console is to be chosen here when StdoutIsTerminal(); until it exists a
  // terminal gets the plain console too.
  return std::make_unique<PlainConsole>(std::make_unique<FdWriter>(kStandardOutput),
                                        std::make_unique<FdKeySource>(kStandardInput),
                                        LocaleEncoding());
}

}  // namespace velmorin::console
