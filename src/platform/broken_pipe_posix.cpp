/*
 * Ignores SIGPIPE for the whole process, not for one thread.
 */
#include <csignal>

#include "platform/broken_pipe.h"

namespace velmorin::platform {

void IgnoreBrokenPipe() {
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace velmorin::platform
