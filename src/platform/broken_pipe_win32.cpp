#include "platform/broken_pipe.h"

namespace velmorin::platform {

// Windows has no SIGPIPE: a write to a pipe whose reader went away simply fails.
void IgnoreBrokenPipe() {}

}  // namespace velmorin::platform
