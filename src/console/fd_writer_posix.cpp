#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "console/fd_writer.h"

namespace velmorin::console {
namespace {

// After a stop, at most this much per write: a pipe or terminal that reports room takes that
// much without blocking.
constexpr std::size_t kPieceAfterStop = 256;

// Waits until `fd` takes more output; false when it never will. An interruption returns, so
// that the caller can look at the stop request.
bool WaitWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  if (poll(&entry, 1, -1) < 0) return errno == EINTR;
  return (entry.revents & (POLLERR | POLLNVAL)) == 0;
}

bool WritableNow(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLOUT) != 0 &&
         (entry.revents & (POLLERR | POLLNVAL)) == 0;
}

}  // namespace

void FdWriter::Write(std::string_view bytes) {
  while (!bytes.empty() && !failed_) {
    if (Stopping()) {
      WriteWhatGoesAtOnce(bytes);
      return;
    }
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      failed_ = !WaitWritable(fd_);
    } else {
      failed_ = true;
    }
  }
}

// Not const, though no member changes: it writes to the terminal.
// NOLINTNEXTLINE(readability-make-member-function-const)
void FdWriter::WriteWhatGoesAtOnce(std::string_view bytes) {
  while (!bytes.empty() && WritableNow(fd_)) {
    const ssize_t written = write(fd_, bytes.data(), std::min(bytes.size(), kPieceAfterStop));
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace velmorin::console
