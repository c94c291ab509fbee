#pragma once

#include <chrono>

#include "console/key_source.h"

namespace velmorin::console {

// Key bytes read from a file descriptor (the process's standard input, or a pipe in tests).
// The descriptor is borrowed, not closed.
// Whether a read of no bytes from `fd` means that its input has ended: true but for a terminal
// in a mode whose reads never wait (non-canonical, VMIN 0) that has not hung up.
bool EmptyReadEnds(int fd);

class FdKeySource final : public KeySource {
 public:
  explicit FdKeySource(int fd) : fd_(fd) {}

  // Waits with poll(), so an idle wait costs no processor time. End of file, a closed or
  // negative descriptor and read errors other than EINTR and EAGAIN count as the end of the input.
  // A read of nothing from a terminal in raw mode is an interruption: Ctrl+C or Ctrl+\ flushed
  // the input between the poll and the read.
  InputChunk Read(std::chrono::milliseconds wait) override;

 private:
  int fd_;
};

}  // namespace velmorin::console
