#include "frontend/worker_pool.h"

#include <system_error>
#include <vector>

namespace velmorin::frontend {

unsigned RunOnThreads(unsigned threads, const std::function<void()>& work,
                      const ThreadStarter& start) {
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < threads; ++i) {
    try {
      workers.push_back(start(work));
    } catch (const std::system_error&) {
      break;  // the system has no more threads to give: those started do the work
    }
  }
  work();
  for (std::thread& worker : workers) worker.join();
  return static_cast<unsigned>(workers.size()) + 1;
}

}  // namespace velmorin::frontend
