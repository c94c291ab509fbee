#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>

#include "console/fd_key_source.h"

namespace velmorin::console {
namespace {

// Enough for any burst a key press or a paste sends; bounds the decoder's queue of keys.
constexpr std::size_t kReadSize = 256;

InputStatus WaitStatus(int fd, std::chrono::milliseconds wait) {
  pollfd entry{fd, POLLIN, 0};
  const int ready = poll(&entry, 1, static_cast<int>(wait.count()));
  if (ready > 0) return (entry.revents & POLLNVAL) != 0 ? InputStatus::kEnded : InputStatus::kBytes;
  if (ready == 0) return InputStatus::kTimeout;
  return errno == EINTR ? InputStatus::kInterrupted : InputStatus::kEnded;
}

}  // namespace

bool EmptyReadEnds(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return true;
  const bool reads_never_wait = (modes.c_lflag & ICANON) == 0 && modes.c_cc[VMIN] == 0;
  if (!reads_never_wait) return true;
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) < 0 || (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

InputChunk FdKeySource::Read(std::chrono::milliseconds wait) {
  // poll() would skip a negative descriptor and let every question wait for ever.
  if (fd_ < 0) return {InputStatus::kEnded, {}};
  const InputStatus status = WaitStatus(fd_, wait);
  if (status != InputStatus::kBytes) return {status, {}};
  std::array<char, kReadSize> buffer{};
  const ssize_t got = read(fd_, buffer.data(), buffer.size());
  if (got > 0) {
    return {InputStatus::kBytes, std::string(buffer.data(), static_cast<std::size_t>(got))};
  }
  if (got == 0) {
    // Input that was there at the poll can be gone at the read: a signal key flushes it.
    return {EmptyReadEnds(fd_) ? InputStatus::kEnded : InputStatus::kInterrupted, {}};
  }
  if (errno == EINTR) return {InputStatus::kInterrupted, {}};
  // A non-blocking descriptor that another reader emptied first: nothing arrived.
  if (errno == EAGAIN || errno == EWOULDBLOCK) return {InputStatus::kTimeout, {}};
  return {InputStatus::kEnded, {}};
}

}  // namespace velmorin::console
