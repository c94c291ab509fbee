#pragma once

#include <memory>

#include "console/speaker.h"

namespace velmorin::console {

// The PC speaker of the Linux virtual console open on `tty_fd` (borrowed, not closed): tones
// are handed to the kernel, which times them, so a tone ends even when the program does not
// (a tone is cut off after 65.535 s, the longest the kernel takes). Null when the descriptor is
// no virtual console or the kernel does not let this process sound it (it is not the
// process's controlling terminal).
std::unique_ptr<Speaker> OpenPcSpeaker(int tty_fd);

}  // namespace velmorin::console
