#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/background_worker.h"

namespace velmorin::platform {

// Writes filled buffers to a file descriptor on a thread of its own, in the order they are
// handed over, so that the conversion goes on while the system takes the bytes (on a regular
// file, allocating its pages costs about as much as the conversion itself). At most
// kBuffersInFlight buffers wait at once; a caller that fills them faster waits for one to go.
// After the first failed write nothing more is written: the bytes after a gap would be worse
// than none. When the system gives no thread, each buffer is written as it is handed over.
class BackgroundWriter {
 public:
  static constexpr std::size_t kBuffersInFlight = 3;
  // The name the thread shows, at most 15 bytes.
  static constexpr const char* kThreadName = "text writer";

  // `fd` stays the caller's, and must stay open until Finish or the destructor.
  explicit BackgroundWriter(int fd);
  // The destructor writes whatever was handed over, then stops the thread.

  // Queues the bytes of `buffer`; returns an empty buffer to fill next, reusing the room of
  // one already written when there is one.
  std::string HandOver(std::string buffer);
  // Waits until everything handed over is written. The error of the first failed write, or 0.
  int Finish();
  // The error of the first failed write so far, or 0; does not wait.
  int Error() const { return error_.load(std::memory_order_acquire); }

 private:
  void Write(const std::string& buffer);

  const int fd_;
  std::atomic<int> error_{0};
  BackgroundWorker worker_;  // last: its thread starts when everything above is ready
};

}  // namespace velmorin::platform
