#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

#include "platform/background_writer.h"  // the constructors undo a half-made file
#include "platform/dos_files.h"
#include "platform/system_file.h"

namespace velmorin::platform {

OutputFile::OutputFile(std::string_view name) : path_(SystemPath(name)) {
  fd_ = OpenOrThrow(path_, O_WRONLY | O_TRUNC | O_CREAT);
  Start();
}

OutputFile::OutputFile(TextFileProbe& probe) : path_(probe.path_) {
  if (!TakeOver(probe)) {
    // Opened by name: a probe that may only read tells nothing of why writing fails, and the
    // probe's descriptor of a pipe or a device (opened without blocking, for reading too) is
    // no way to write it.
    probe.Close();
    fd_ = OpenOrThrow(path_, O_WRONLY | O_CREAT);
  }
  Start();
}

void OutputFile::Empty() {
  const struct stat status = StatOf(fd_, path_);
  if (S_ISREG(status.st_mode) && status.st_size != 0 && ::ftruncate(fd_, 0) != 0) {
    ThrowFileError("cannot empty", path_, errno);
  }
}

// Takes the probe's descriptor of a writable regular file.
bool OutputFile::TakeOver(TextFileProbe& probe) {
  if (probe.fd_ < 0) return false;
  const int mode = ::fcntl(probe.fd_, F_GETFL);
  const struct stat status = StatOf(probe.fd_, path_);
  if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY || !S_ISREG(status.st_mode)) return false;
  // The probe opens without blocking; writes block.
  if (::fcntl(probe.fd_, F_SETFL, mode & ~O_NONBLOCK) != 0) return false;
  fd_ = std::exchange(probe.fd_, -1);
  return true;
}

bool OutputFile::IsDiskFile() const {
  return S_ISREG(StatOf(fd_, path_).st_mode);
}

void OutputFile::ThrowWriteError(int error) const {
  ThrowFileError("cannot write", path_, error == kClosed ? EBADF : error);
}

}  // namespace velmorin::platform
