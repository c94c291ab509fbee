#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <climits>
#include <cstddef>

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

// The threads share a few malloc arenas. Each arena of its own takes 64 MB of address space
// when first used, and the allocations the program needs afterwards, on any thread, found none
// left in a process limited to a few hundred MB (ulimit -v); the workers allocate a few times
// per slice only (measured, 100 MB of pages on 15 loaded cores, minimum of 15 runs: 0.119 s
// with an arena a thread, 0.115 s with four).
constexpr int kMallocArenas = 4;

void ShareMallocArenas() {
#ifdef M_ARENA_MAX
  static const bool shared = mallopt(M_ARENA_MAX, kMallocArenas) != 0;
  static_cast<void>(shared);
#endif
}

}  // namespace

int CreateThreadWithoutSignals(pthread_t* thread, const pthread_attr_t* attributes,
                               void* (*begin)(void*), void* argument) {
  ShareMallocArenas();
  // The new thread starts with the signal mask of this one.
  const AllSignalsBlocked blocked;
  return pthread_create(thread, attributes, begin, argument);
}

std::size_t SmallestStack() {
  return static_cast<std::size_t>(PTHREAD_STACK_MIN);
}

void NameThisThread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

}  // namespace velmorin::platform
