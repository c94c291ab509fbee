#include <windows.h>

#include <utility>

#include "platform/background_writer.h"  // the constructors undo a half-made file
#include "platform/dos_files.h"
#include "platform/system_file.h"
#include "platform/system_file_win32.h"

namespace velmorin::platform {
namespace {

// Emptied in place, not created anew: CREATE_ALWAYS with normal attributes is refused for a
// hidden or a system file, which keeps its attributes this way. Fails for a file that may
// only be read. A device or a pipe has nothing to empty.
HANDLE CreateEmptied(const std::string& path) {
  const HANDLE handle = TryCreate(WideName(path), GENERIC_WRITE, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) ThrowSystemError("cannot open", path, GetLastError());
  if (GetFileType(handle) == FILE_TYPE_DISK && !SetEndOfFile(handle)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    ThrowSystemError("cannot empty", path, error);
  }
  return handle;
}

}  // namespace

OutputFile::OutputFile(std::string_view name) : path_(SystemPath(name)) {
  fd_ = AdoptHandle(CreateEmptied(path_), path_);
  Start();
}

// The probe's handle of a file may lack the right to write: it is closed, and the file opened
// by name for writing, emptied later by Empty().
OutputFile::OutputFile(TextFileProbe& probe) : path_(probe.path_) {
  if (!TakeOver(probe)) {
    probe.Close();
    const HANDLE handle = TryCreate(WideName(path_), GENERIC_WRITE, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystemError("cannot open", path_, GetLastError());
    fd_ = AdoptHandle(handle, path_);
  }
  Start();
}

// A pipe or a device stays open as the probe opened it: the server of a named pipe may take
// one client only, and a second opening would find the pipe gone or busy.
bool OutputFile::TakeOver(TextFileProbe& probe) {
  if (probe.fd_ < 0 || GetFileType(HandleOf(probe.fd_)) == FILE_TYPE_DISK) return false;
  fd_ = std::exchange(probe.fd_, -1);
  return true;
}

// In place, as CreateEmptied does: a hidden or a system file keeps its attributes.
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
