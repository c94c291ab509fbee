#pragma once

#include <pthread.h>

#include <cstddef>

namespace velmorin::platform {

// pthread_create, the new thread taking no signal on a system that has them (the calling
// thread's mask is passed on, so it is blocked while the thread starts).
int CreateThreadWithoutSignals(pthread_t* thread, const pthread_attr_t* attributes,
                               void* (*begin)(void*), void* argument);

// The smallest stack a thread may be given.
std::size_t SmallestStack();

}  // namespace velmorin::platform
