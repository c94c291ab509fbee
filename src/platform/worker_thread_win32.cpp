#include <pthread.h>

#include <utility>

#include "platform/worker_thread.h"

namespace velmorin::platform {

std::thread StartWorkerThread(std::function<void()> run) {
  return std::thread(std::move(run));
}

// std::thread is a POSIX thread of the MinGW runtime here, which passes the name on to
// debuggers.
void NameThisThread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

}  // namespace velmorin::platform
