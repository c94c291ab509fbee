#pragma once

#include <functional>

#include "platform/worker_thread.h"

namespace velmorin::frontend {

// Starts a thread that runs the function given (platform::StartWorkerThread in the program);
// the thread it returns holds none when the system gives none.
using ThreadStarter = std::function<platform::WorkerThread(std::function<void()>)>;

// Runs `work` on up to `threads` threads at once, this one among them, and returns when
// every one has returned. A thread that cannot be started means one fewer: at worst `work`
// runs on this thread alone. Returns how many threads ran it.
unsigned RunOnThreads(unsigned threads, const std::function<void()>& work,
                      const ThreadStarter& start);

}  // namespace velmorin::frontend
