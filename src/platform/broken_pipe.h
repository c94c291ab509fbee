#pragma once

namespace velmorin::platform {

// A reader that goes away (the end of a pipe closed) makes a write fail with EPIPE, which is
// reported like any failed write, instead of killing the process on the spot.
void IgnoreBrokenPipe();

}  // namespace velmorin::platform
