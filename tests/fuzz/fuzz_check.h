#pragma once

#include <cstdio>
#include <cstdlib>

namespace velmorin::fuzzing {

// A property that failed is a finding: abort, so that libFuzzer keeps the input that broke it.
inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", property);
  std::abort();
}

}  // namespace velmorin::fuzzing
