#pragma once

#include <chrono>

#include "console/key_source.h"

namespace velmorin::console {

// Key bytes read from a file descriptor (the process's standard input, or a pipe in tests).
// The descriptor is borrowed, not closed.
class FdKeySource final : public KeySource {
 public:
  explicit FdKeySource(int fd) : fd_(fd) {}

  // Waits with poll(), so an idle wait costs no processor time. End of file, a closed or
  // negative descriptor and read errors other than EINTR and EAGAIN count as the end of the input.
  InputChunk Read(std::chrono::milliseconds wait) override;

 private:
  int fd_;
};

}  // namespace velmorin::console
