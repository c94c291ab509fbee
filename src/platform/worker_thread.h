#pragma once

#include <functional>
#include <thread>

namespace velmorin::platform {

// Starts `run` on a new thread that takes no signal: Ctrl+C, SIGTERM and SIGHUP must reach the
// thread that asks the questions and checks for a stop. (On Windows the console's break events
// arrive on a thread of their own anyway.)
std::thread StartWorkerThread(std::function<void()> run);

// Gives the calling thread the name that ps, top and debuggers show; at most 15 bytes.
void NameThisThread(const char* name);

}  // namespace velmorin::platform
