#pragma once

#include <string_view>

#include "console/byte_writer.h"

namespace velmorin::console {

// Writes to a file descriptor (the process's standard output, or a pipe in tests), which is
// borrowed, not closed. Short writes and EINTR are retried; on a non-blocking descriptor it
// waits until the descriptor can take more. After a hard error (a reader that went away, a
// full disk) the rest of the output is dropped: the console has nowhere to report it.
class FdWriter final : public ByteWriter {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}

  void Write(std::string_view bytes) override;

 private:
  int fd_;
  bool failed_ = false;
};

}  // namespace velmorin::console
