#pragma once

#include <string_view>

#include "console/byte_writer.h"

namespace velmorin::console {

// Asked before every wait: true once the program has been asked to stop.
using StopQuery = bool (*)();

// Writes to a file descriptor (the process's standard output, or a pipe in tests), which is
// borrowed, not closed. Short writes and EINTR are retried; on a non-blocking descriptor it
// waits until the descriptor can take more. After a hard error (a reader that went away, a
// full disk) the rest of the output is dropped: the console has nowhere to report it.
// Once `stop_requested` says so, nothing waits any more: only what the descriptor takes at
// once goes out and the rest is dropped, so a screen that nobody reads (a full pipe) cannot
// hold up the end of the run. The stop signals do not restart calls, so one that arrives
// during a blocked write ends that write too.
class FdWriter final : public ByteWriter {
 public:
  explicit FdWriter(int fd, StopQuery stop_requested = nullptr)
      : fd_(fd), stop_requested_(stop_requested) {}

  void Write(std::string_view bytes) override;

 private:
  bool Stopping() const { return stop_requested_ != nullptr && stop_requested_(); }
  void WriteWhatGoesAtOnce(std::string_view bytes);

  int fd_;
  StopQuery stop_requested_;
  bool failed_ = false;
};

}  // namespace velmorin::console
