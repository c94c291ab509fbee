#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "console/fd_writer.h"

namespace velmorin::console {
namespace {

// Waits until `fd` takes more output; false when it never will.
bool WaitWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  while (poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return (entry.revents & (POLLERR | POLLNVAL)) == 0;
}

}  // namespace

void FdWriter::Write(std::string_view bytes) {
  while (!bytes.empty() && !failed_) {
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

}  // namespace velmorin::console
