#include <pthread.h>

#include <cstddef>

#include "platform/thread_start.h"
#include "platform/worker_thread.h"

namespace velmorin::platform {

// Windows has no signals: the console's break events arrive on a thread of their own.
int CreateThreadWithoutSignals(pthread_t* thread, const pthread_attr_t* attributes,
                               void* (*begin)(void*), void* argument) {
  return pthread_create(thread, attributes, begin, argument);
}

// The system reserves stacks in pieces of 64 KiB.
std::size_t SmallestStack() {
  return std::size_t{64} << 10;
}

// The MinGW runtime passes the name on to debuggers.
void NameThisThread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

}  // namespace velmorin::platform
