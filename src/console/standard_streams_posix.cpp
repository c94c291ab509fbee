/*
 * Asks isatty, so a closed or negative descriptor counts as no terminal.
 */
#include <unistd.h>

#include "console/standard_streams.h"

namespace velmorin::console {

bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

}  // namespace velmorin::console
