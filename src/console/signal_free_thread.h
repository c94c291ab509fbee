#pragma once

#include <functional>
#include <thread>

namespace velmorin::console {

// Starts `work` on a thread that takes no signal, and neither do the threads it starts (the
// sound library's own): Ctrl+C, SIGTERM and SIGHUP must reach the thread that runs the program.
std::thread StartSignalFreeThread(std::function<void()> work);

}  // namespace velmorin::console
