#pragma once

namespace velmorin::testing {

// Limits the thread starts of this process while it lives, where failing_thread_start.cpp is
// preloaded (the tests "...WithoutThreads" run once more with it); elsewhere, and on Windows,
// it is not Available and limits nothing.
class ThreadStartLimit {
 public:
  // After `allowed` more starts, pthread_create fails as under a process limit.
  explicit ThreadStartLimit(long allowed);
  ~ThreadStartLimit();
  ThreadStartLimit(const ThreadStartLimit&) = delete;
  ThreadStartLimit& operator=(const ThreadStartLimit&) = delete;

  static bool Available();
};

}  // namespace velmorin::testing
