#include <memory>
#include <utility>

#include "platform/background_writer.h"
#include "platform/dos_files.h"
#include "platform/keyboard_break.h"
#include "platform/system_file.h"

// The text file's buffering, the same on every system; opening it and naming its errors are in
// output_file_posix.cpp and output_file_win32.cpp.
namespace velmorin::platform {

void OutputFile::Start() {
  buffer_.reserve(kBufferSize);
  // Only a file on a disk is written in the background: a write to a pipe or a device may
  // block for ever, and then it must stay where Ctrl+C can interrupt it.
  if (IsDiskFile()) writer_ = std::make_unique<BackgroundWriter>(fd_);
}

OutputFile::OutputFile(int fd, std::string_view name) : fd_(fd), path_(name) {
  Start();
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
  if (fd_ < 0) ThrowWriteError(kClosed);
  if (buffer_.size() + bytes.size() > kBufferSize) Drain();
  // A piece as large as the buffer gains nothing from a copy into it, when it is written here.
  if (bytes.size() >= kBufferSize && !writer_) {
    const int error = WriteAll(fd_, bytes, OnStop::kGiveUp).error;
    if (error != 0) ThrowWriteError(error);
  } else {
    buffer_.append(bytes);
  }
}

void OutputFile::Drain() {
  if (writer_) {
    // A failure in the background is told at the next hand-over, or by Close.
    if (const int error = writer_->Error(); error != 0) ThrowWriteError(error);
    buffer_ = writer_->HandOver(std::move(buffer_));
    buffer_.reserve(kBufferSize);
    return;
  }
  const auto [written, error] = WriteAll(fd_, buffer_, OnStop::kGiveUp);
  // Keep only what did not go out, so that nothing is written twice.
  buffer_.erase(0, written);
  if (error != 0) ThrowWriteError(error);
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  try {
    Drain();
    if (writer_) {
      const int error = writer_->Finish();
      writer_.reset();
      if (error != 0) ThrowWriteError(error);
    }
  } catch (...) {
    writer_.reset();
    CloseQuietly(std::exchange(fd_, -1));
    throw;
  }
  CloseOrThrow(std::exchange(fd_, -1), path_);
}

}  // namespace velmorin::platform
