#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <utility>

#include "platform/background_writer.h"
#include "platform/dos_files.h"
#include "platform/keyboard_break.h"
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
    fd_ = OpenOrThrow(path_, O_WRONLY | O_TRUNC | O_CREAT);
  }
  Start();
}

// Takes the probe's descriptor of a writable regular file, emptied.
bool OutputFile::TakeOver(TextFileProbe& probe) {
  if (probe.fd_ < 0) return false;
  const int mode = ::fcntl(probe.fd_, F_GETFL);
  const struct stat status = StatOf(probe.fd_, path_);
  if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY || !S_ISREG(status.st_mode)) return false;
  if (status.st_size != 0 && ::ftruncate(probe.fd_, 0) != 0) {
    ThrowFileError("cannot empty", path_, errno);  // the probe still closes the descriptor
  }
  // The probe opens without blocking; writes block.
  if (::fcntl(probe.fd_, F_SETFL, mode & ~O_NONBLOCK) != 0) return false;
  fd_ = std::exchange(probe.fd_, -1);
  return true;
}

void OutputFile::Start() {
  buffer_.reserve(kBufferSize);
  // Only a regular file is written in the background: a write to a pipe or a device may block
  // for ever, and then it must stay where Ctrl+C can interrupt it.
  if (S_ISREG(StatOf(fd_, path_).st_mode)) writer_ = std::make_unique<BackgroundWriter>(fd_);
}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  // Whatever was handed to Write belongs in the file even when the run ends by an exception.
  if (writer_) {
    buffer_ = writer_->HandOver(std::move(buffer_));
    writer_.reset();
  } else if (StopRequested()) {
    // A pipe or FIFO whose reader stopped reading must not hold up the end of the run.
    WriteWhatGoesAtOnce(fd_, buffer_);
  } else {
    WriteAll(fd_, buffer_);
  }
  CloseQuietly(fd_);
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) ThrowFileError("cannot write", path_, EBADF);
  if (buffer_.size() + bytes.size() > kBufferSize) Drain();
  // A piece as large as the buffer gains nothing from a copy into it, when it is written here.
  if (bytes.size() >= kBufferSize && !writer_) {
    const int error = WriteAll(fd_, bytes, OnStop::kGiveUp).error;
    if (error != 0) ThrowFileError("cannot write", path_, error);
  } else {
    buffer_.append(bytes);
  }
}

void OutputFile::Drain() {
  if (writer_) {
    // A failure in the background is told at the next hand-over, or by Close.
    if (const int error = writer_->Error(); error != 0)
      ThrowFileError("cannot write", path_, error);
    buffer_ = writer_->HandOver(std::move(buffer_));
    buffer_.reserve(kBufferSize);
    return;
  }
  const auto [written, error] = WriteAll(fd_, buffer_, OnStop::kGiveUp);
  // Keep only what did not go out, so that nothing is written twice.
  buffer_.erase(0, written);
  if (error != 0) ThrowFileError("cannot write", path_, error);
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  try {
    Drain();
    if (writer_) {
      const int error = writer_->Finish();
      writer_.reset();
      if (error != 0) ThrowFileError("cannot write", path_, error);
    }
  } catch (...) {
    writer_.reset();
    CloseQuietly(std::exchange(fd_, -1));
    throw;
  }
  CloseOrThrow(std::exchange(fd_, -1), path_);
}

}  // namespace velmorin::platform
