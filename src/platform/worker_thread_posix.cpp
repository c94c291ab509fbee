#include <pthread.h>
#include <signal.h>

#include "platform/thread_start.h"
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

int CreateThreadWithoutSignals(pthread_t* thread, const pthread_attr_t* attributes,
                               void* (*begin)(void*), void* argument) {
  // The new thread starts with the signal mask of this one.
  const AllSignalsBlocked blocked;
  return pthread_create(thread, attributes, begin, argument);
}

void NameThisThread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

}  // namespace velmorin::platform
