/*
 * Starts threads with signals blocked, by blocking them in the calling thread while the new one is
 * created, and names threads.
 */
#include <pthread.h>
#include <signal.h>

#include <utility>

#include "platform/worker_thread.h"

namespace velmorin::platform {
namespace {

class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

std::thread StartWorkerThread(std::function<void()> run) {
  // The new thread starts with the signal mask of this one.
  const AllSignalsBlocked blocked;
  // `blocked` is destroyed after the thread exists, or when its creation throws, so the caller
  // gets its old mask back either way.
  return std::thread(std::move(run));
}

void NameThisThread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

}  // namespace velmorin::platform
