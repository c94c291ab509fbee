// Preloaded into a program under test (LD_PRELOAD), this makes pthread_create fail as a process
// limit makes it fail (EAGAIN) once the starts allowed are used up: VELMORIN_TEST_THREAD_STARTS
// of them (none failing when unset), or as many as a test in the process sets through
// velmorin_test_allow_thread_starts. The other starts go to the system's pthread_create.

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr long kUnlimited = -1;
constexpr long kUnread = -2;

std::atomic<long> allowed{kUnread};

long AllowedFromEnvironment() {
  const char* value = std::getenv("VELMORIN_TEST_THREAD_STARTS");
  return value == nullptr ? kUnlimited : std::strtol(value, nullptr, 10);
}

// Takes one start from those allowed; false when none is left.
bool TakeStart() {
  long left = allowed.load();
  if (left == kUnread) {
    allowed.compare_exchange_strong(left, AllowedFromEnvironment());
    left = allowed.load();
  }
  while (left != kUnlimited) {
    if (left <= 0) return false;
    if (allowed.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}

}  // namespace

extern "C" {

// How many more thread starts succeed; a negative count: all of them.
__attribute__((visibility("default"))) void velmorin_test_allow_thread_starts(long count) {
  allowed.store(count < 0 ? kUnlimited : count);
}

__attribute__((visibility("default"))) int pthread_create(pthread_t* thread,
                                                          const pthread_attr_t* attributes,
                                                          void* (*begin)(void*), void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  if (!TakeStart()) return EAGAIN;
  return real(thread, attributes, begin, argument);
}

}  // extern "C"
