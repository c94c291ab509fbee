#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

#include "platform/dos_files.h"
#include "platform/system_file.h"

namespace velmorin::platform {
namespace {


// Writes all of `bytes`; returns how many were written before a failure, and the error (0 when
// everything went out).
std::pair<std::size_t, int> WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count < 0 && ShouldRetry(errno)) {
      continue;
    } else {
      // write(2) returning 0 for a non-empty request is no progress: call it a full device.
      return {done, count < 0 ? errno : ENOSPC};
    }
  }
  return {done, 0};
}

}  // namespace

OutputFile::OutputFile(std::string_view name)
    : path_(SystemPath(name)) {
  fd_ = OpenOrThrow(path_, O_WRONLY | O_TRUNC | O_CREAT);
  buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  // Whatever was handed to Write belongs in the file even when the run ends by an exception.
  WriteAll(fd_, buffer_);
  CloseQuietly(fd_);
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) ThrowFileError("cannot write", path_, EBADF);
  if (buffer_.size() + bytes.size() > kBufferSize) Drain();
  // A piece as large as the buffer gains nothing from a copy into it.
  if (bytes.size() >= kBufferSize) {
    const int error = WriteAll(fd_, bytes).second;
    if (error != 0) ThrowFileError("cannot write", path_, error);
  } else {
    buffer_.append(bytes);
  }
}

void OutputFile::Drain() {
  const auto [written, error] = WriteAll(fd_, buffer_);
  // Keep only what did not go out, so that nothing is written twice.
  buffer_.erase(0, written);
  if (error != 0) ThrowFileError("cannot write", path_, error);
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  try {
    Drain();
  } catch (...) {
    CloseQuietly(std::exchange(fd_, -1));
    throw;
  }
  CloseOrThrow(std::exchange(fd_, -1), path_);
}

}  // namespace velmorin::platform
