/*
 * Finds the preloaded limiter by name at run time, so nothing here links against it; without that
 * symbol the guard does nothing.
 */
#include <dlfcn.h>

#include "thread_start_limit.h"

namespace velmorin::testing {
namespace {

using AllowFunction = void (*)(long);

AllowFunction Allow() {
  return reinterpret_cast<AllowFunction>(dlsym(RTLD_DEFAULT, "velmorin_test_allow_thread_starts"));
}

}  // namespace

ThreadStartLimit::ThreadStartLimit(long allowed) {
  if (const AllowFunction allow = Allow()) allow(allowed);
}

ThreadStartLimit::~ThreadStartLimit() {
  // A negative count lifts every limit, an outer guard's too.
  if (const AllowFunction allow = Allow()) allow(-1);
}

bool ThreadStartLimit::Available() {
  return Allow() != nullptr;
}

}  // namespace velmorin::testing
