#pragma once

#include <functional>
#include <thread>

namespace velmorin::frontend {

// Starts a thread that runs the function given (platform::StartWorkerThread in the program).
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

// Runs `work` on up to `threads` threads at once, this one among them, and returns when
// every one has returned. A thread that cannot be started means one fewer: at worst `work`
// runs on this thread alone. Returns how many threads ran it.
unsigned RunOnThreads(unsigned threads, const std::function<void()>& work,
                      const ThreadStarter& start);

}  // namespace velmorin::frontend
