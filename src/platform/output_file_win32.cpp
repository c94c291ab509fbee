#include <windows.h>

#include <utility>

#include "platform/background_writer.h"  // the constructors undo a half-made file
#include "platform/dos_files.h"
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
// for writing, emptied later by Empty().
OutputFile::OutputFile(TextFileProbe& probe) : path_(probe.path_) {
  probe.Close();
  const HANDLE handle = TryCreate(WideName(path_), GENERIC_WRITE, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) ThrowSystemError("cannot open", path_, GetLastError());
  fd_ = AdoptHandle(handle, path_);
  Start();
}

void OutputFile::Empty() {
  if (!IsDiskFile()) return;
  const HANDLE handle = HandleOf(fd_);
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) {
    ThrowSystemError("cannot empty", path_, GetLastError());
  }
}

bool OutputFile::IsDiskFile() const {
  return GetFileType(HandleOf(fd_)) == FILE_TYPE_DISK;
}

void OutputFile::ThrowWriteError(int error) const {
  ThrowSystemError("cannot write", path_,
                   error == kClosed ? ERROR_INVALID_HANDLE : static_cast<DWORD>(error));
}

}  // namespace velmorin::platform
