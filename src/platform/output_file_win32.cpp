#include <windows.h>

#include <memory>
#include <utility>

#include "platform/background_writer.h"
#include "platform/dos_files.h"
#include "platform/keyboard_break.h"
#include "platform/system_file.h"
#include "platform/system_file_win32.h"

namespace velmorin::platform {
namespace {

// CREATE_ALWAYS empties an existing file and fails for one that may only be read.
HANDLE CreateEmptied(const std::string& path) {
  const HANDLE handle = TryCreate(WideName(path), GENERIC_WRITE, CREATE_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) ThrowSystemError("cannot open", path, GetLastError());
  return handle;
}

}  // namespace

OutputFile::OutputFile(std::string_view name) : path_(SystemPath(name)) {
  fd_ = AdoptHandle(CreateEmptied(path_), path_);
  Start();
}

// The probe's handle may lack the right to write: it is closed, and the file opened by name
// is emptied in the same call.
OutputFile::OutputFile(TextFileProbe& probe) : path_(probe.path_) {
  probe.Close();
  fd_ = AdoptHandle(CreateEmptied(path_), path_);
  Start();
}

void OutputFile::Start() {
  buffer_.reserve(kBufferSize);
  // Only a file on a disk is written in the background: a write to a pipe or a device may
  // block for ever, and then it must stay where the run can be broken off.
  if (GetFileType(HandleOf(fd_)) == FILE_TYPE_DISK) {
    writer_ = std::make_unique<BackgroundWriter>(fd_);
  }
}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  // Whatever was handed to Write belongs in the file even when the run ends by an exception.
  if (writer_) {
    buffer_ = writer_->HandOver(std::move(buffer_));
    writer_.reset();
  } else if (StopRequested()) {
    // A pipe whose reader stopped reading must not hold up the end of the run.
    WriteWhatGoesAtOnce(fd_, buffer_);
  } else {
    WriteAll(fd_, buffer_);
  }
  CloseQuietly(fd_);
}

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) ThrowSystemError("cannot write", path_, ERROR_INVALID_HANDLE);
  if (buffer_.size() + bytes.size() > kBufferSize) Drain();
  // A piece as large as the buffer gains nothing from a copy into it, when it is written here.
  if (bytes.size() >= kBufferSize && !writer_) {
    const int error = WriteAll(fd_, bytes, OnStop::kGiveUp).error;
    if (error != 0) ThrowSystemError("cannot write", path_, static_cast<DWORD>(error));
  } else {
    buffer_.append(bytes);
  }
}

void OutputFile::Drain() {
  if (writer_) {
    // A failure in the background is told at the next hand-over, or by Close.
    if (const int error = writer_->Error(); error != 0) {
      ThrowSystemError("cannot write", path_, static_cast<DWORD>(error));
    }
    buffer_ = writer_->HandOver(std::move(buffer_));
    buffer_.reserve(kBufferSize);
    return;
  }
  const auto [written, error] = WriteAll(fd_, buffer_, OnStop::kGiveUp);
  // Keep only what did not go out, so that nothing is written twice.
  buffer_.erase(0, written);
  if (error != 0) ThrowSystemError("cannot write", path_, static_cast<DWORD>(error));
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  try {
    Drain();
    if (writer_) {
      const int error = writer_->Finish();
      writer_.reset();
      if (error != 0) ThrowSystemError("cannot write", path_, static_cast<DWORD>(error));
    }
  } catch (...) {
    writer_.reset();
    CloseQuietly(std::exchange(fd_, -1));
    throw;
  }
  CloseOrThrow(std::exchange(fd_, -1), path_);
}

}  // namespace velmorin::platform
