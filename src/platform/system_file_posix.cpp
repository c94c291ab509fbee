#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/dos_files.h"
#include "platform/file_error.h"
#include "platform/keyboard_break.h"
#include "platform/system_file.h"

namespace velmorin::platform {

std::string SystemPath(std::string_view dos_name) {
  std::string path = ResolveDosName(dos_name);
  if (path.find('\0') != std::string::npos) {
    throw FileError("invalid file name: it contains a NUL byte");
  }
  return path;
}

void ThrowFileError(std::string_view action, const std::string& path, int error) {
  std::string message(action);
  message += " '" + path + "': " + std::system_category().message(error);
  if (error == EPIPE) throw BrokenPipe(message);
  throw FileError(message);
}

int TryOpen(const std::string& path, int flags) {
  constexpr mode_t kCreateMode = 0666;  // the umask decides the rest, as for any program
  return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, kCreateMode);
}

int OpenOrThrow(const std::string& path, int flags) {
  const int fd = TryOpen(path, flags);
  if (fd < 0) ThrowFileError("cannot open", path, errno);
  return fd;
}

struct stat StatOf(int fd, const std::string& path) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) ThrowFileError("cannot query", path, errno);
  return status;
}

void RequireRegularFile(int fd, const std::string& path) {
  const struct stat status = StatOf(fd, path);
  if (S_ISREG(status.st_mode)) return;
  ThrowFileError("not a regular file", path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
}

void CloseOrThrow(int fd, const std::string& path) {
  // On Linux the descriptor is released even when close reports EINTR, so it is never
  // retried; any other error (EIO on a network file system) means lost data.
  if (::close(fd) != 0 && errno != EINTR) ThrowFileError("cannot close", path, errno);
}

void CloseQuietly(int fd) noexcept {
  ::close(fd);
}

WriteResult WriteAll(int fd, std::string_view bytes, OnStop on_stop) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (on_stop == OnStop::kGiveUp && StopRequested()) return {done, EINTR};
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count < 0 && ShouldRetry(errno)) {
      continue;
    } else {
      return {done, count < 0 ? errno : ENOSPC};
    }
  }
  return {done, 0};
}

ReadResult ReadAllAt(int fd, std::uint64_t offset, std::span<char> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t count =
        ::pread(fd, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
    if (count == 0) break;
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (!ShouldRetry(errno)) {
      return {done, errno};
    }
  }
  return {done, 0};
}

void WriteWhatGoesAtOnce(int fd, std::string_view bytes) noexcept {
  // A pipe that reports room takes this much without blocking.
  constexpr std::size_t kPiece = 256;
  while (!bytes.empty()) {
    pollfd entry{fd, POLLOUT, 0};
    if (::poll(&entry, 1, 0) != 1 || (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    const ssize_t count = ::write(fd, bytes.data(), std::min(bytes.size(), kPiece));
    if (count <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

bool ShouldRetry(int error) {
  // Without this check a blocking write to a stalled pipe would outlast Ctrl+C for ever.
  return error == EINTR && !StopRequested();
}

}  // namespace velmorin::platform
