/*
 * Judges the terminal by the TERM environment variable alone, read afresh on each call.
 */
#include <cstdlib>
#include <string_view>

#include "console/terminal_kind.h"

namespace velmorin::console {

bool TerminalAddressesCursor() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace velmorin::console
