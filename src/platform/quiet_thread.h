#pragma once

#include <functional>
#include <thread>

namespace velmorin::platform {

// Starts a thread that takes no signal (Ctrl+C, SIGTERM and SIGHUP must reach the thread that
// checks for a stop) and shows `name`, at most 15 bytes, to ps, top and debuggers.
std::thread StartQuietThread(const char* name, std::function<void()> body);

}  // namespace velmorin::platform
