#pragma once

#include <dlfcn.h>

namespace velmorin::testing {

// Limits the thread starts of this process while it lives, where failing_thread_start.cpp is
// preloaded (the tests "...WithoutThreads" run once more with it); elsewhere it is not
// Available and limits nothing.
class ThreadStartLimit {
 public:
  // After `allowed` more starts, pthread_create fails as under a process limit.
  explicit ThreadStartLimit(long allowed) {
    if (Available()) Allow()(allowed);
  }
  ~ThreadStartLimit() {
    if (Available()) Allow()(-1);
  }
  ThreadStartLimit(const ThreadStartLimit&) = delete;
  ThreadStartLimit& operator=(const ThreadStartLimit&) = delete;

  static bool Available() { return Allow() != nullptr; }

 private:
  using AllowFunction = void (*)(long);
  static AllowFunction Allow() {
    return reinterpret_cast<AllowFunction>(
        dlsym(RTLD_DEFAULT, "velmorin_test_allow_thread_starts"));
  }
};

}  // namespace velmorin::testing
