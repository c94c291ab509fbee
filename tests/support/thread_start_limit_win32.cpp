#include "thread_start_limit.h"

// No library is preloaded into a Windows program: the tests that need one skip themselves.
namespace velmorin::testing {

ThreadStartLimit::ThreadStartLimit(long /*allowed*/) {}

ThreadStartLimit::~ThreadStartLimit() = default;

bool ThreadStartLimit::Available() {
  return false;
}

}  // namespace velmorin::testing
