#include "frontend/worker_pool.h"

#include <vector>

namespace velmorin::frontend {

unsigned RunOnThreads(unsigned threads, const std::function<void()>& work,
                      const ThreadStarter& start) {
  std::vector<platform::WorkerThread> workers;
  for (unsigned i = 1; i < threads; ++i) {
    platform::WorkerThread worker = start(work);
    // The system has no more threads to give: those started do the work.
    if (!worker.Running()) break;
    workers.push_back(std::move(worker));
  }
  work();
  for (platform::WorkerThread& worker : workers) worker.Join();
  return static_cast<unsigned>(workers.size()) + 1;
}

}  // namespace velmorin::frontend
