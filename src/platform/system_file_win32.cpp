#include "platform/system_file_win32.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/file_error.h"
#include "platform/keyboard_break.h"
#include "platform/system_file.h"

namespace velmorin::platform {
namespace {

constexpr UINT kCodePage437 = 437;
// FILE_SHARE_DELETE also lets another program rename or delete the file while it is open here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// WriteFile takes a DWORD: large buffers go out in pieces of this size.
constexpr std::size_t kLargestWrite = 1 << 30;

// For example, "cannot open", "A.TXT" and "system error 5" become: cannot open 'A.TXT': system
// error 5.
std::string Message(std::string_view action, std::string_view name, std::string_view reason) {
  std::string message(action);
  message += " '";
  message += name;
  message += "': ";
  message += reason;
  return message;
}

// The identity of what is no file on a disk; the volume of a file on one is a path.
constexpr std::string_view kNoDiskFile = "(a device or a pipe)";

// The volume's serial number and the file's id: all 128 bits of it where the file system
// tells them (an id of ReFS is unique only in all of them), else the 64-bit file index.
FileIdentity IdOnVolume(HANDLE handle, std::string_view name) {
  FILE_ID_INFO id{};
  FileIdentity identity;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    identity.device = id.VolumeSerialNumber;
    static_assert(sizeof id.FileId.Identifier == 2 * sizeof identity.inode);
    std::memcpy(&identity.inode, id.FileId.Identifier, sizeof identity.inode);
    std::memcpy(&identity.inode_high, id.FileId.Identifier + sizeof identity.inode,
                sizeof identity.inode_high);
    return identity;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    ThrowSystemError("cannot query", name, GetLastError());
  }
  identity.device = info.dwVolumeSerialNumber;
  identity.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return identity;
}

std::wstring FinalPath(HANDLE handle, std::string_view name) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), size, VOLUME_NAME_DOS);
    if (length == 0) ThrowSystemError("cannot query", name, GetLastError());
    if (length < size) {
      path.resize(length);
      return path;
    }
    path.resize(length);  // the size needed, its terminating NUL included
  }
}

// The root of the volume that holds the file, in the form of its final path (\\?\D:\), which
// tells apart two volumes with the serial number 0; two names of one file on one volume (a
// hard link, another drive letter) still give the same root.
std::string VolumeOf(HANDLE handle, std::string_view name) {
  const std::wstring path = FinalPath(handle, name);
  std::wstring root(path.size() + 1, L'\0');
  if (!GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size()))) {
    ThrowSystemError("cannot query", name, GetLastError());
  }
  root.resize(root.find(L'\0'));
  // UTF-16 kept as its bytes: the root is only ever compared.
  return std::string(reinterpret_cast<const char*>(root.data()), root.size() * sizeof(wchar_t));
}

// The full path of a name as the system completes it: from the current directory, "/" as
// "\\", "." and ".." and trailing dots and spaces gone.
std::wstring FullPath(const std::wstring& name, std::string_view dos_name) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(full.size());
    const DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (length == 0) ThrowSystemError("cannot complete", dos_name, GetLastError());
    if (length < size) {
      full.resize(length);
      return full;
    }
    full.resize(length);  // the size needed, its terminating NUL included
  }
}

}  // namespace

std::string SystemPath(std::string_view dos_name) {
  if (dos_name.find('\0') != std::string_view::npos) {
    throw FileError("invalid file name: it contains a NUL byte");
  }
  return std::string(dos_name);
}

void ThrowFileError(std::string_view action, const std::string& path, int error) {
  throw FileError(Message(action, path, std::system_category().message(error)));
}

void ThrowSystemError(std::string_view action, std::string_view name, DWORD error) {
  if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) {
    throw BrokenPipe(Message(action, name, "the pipe is closed"));
  }
  throw FileError(Message(action, name, "system error " + std::to_string(error)));
}

// The classic limit is MAX_PATH with the NUL included; the \\?\ form is taken as written.
std::wstring LongForm(const std::wstring& name, std::string_view dos_name) {
  constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
  constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
  constexpr std::wstring_view kUncPrefix = L"\\\\";
  if (name.starts_with(kLongPrefix) || name.starts_with(kDevicePrefix)) return name;
  // A short name is too long in a deep enough current directory.
  std::wstring full = FullPath(name, dos_name);
  if (full.size() < MAX_PATH) return name;
  std::wstring long_name(kLongPrefix);
  if (full.starts_with(kUncPrefix)) {
    long_name.append(L"UNC");
    full.erase(0, 1);  // \\server\share as \\?\UNC\server\share
  }
  long_name.append(full);
  return long_name;
}

std::wstring WideName(std::string_view dos_name) {
  const std::string name = SystemPath(dos_name);
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  const int length =
      MultiByteToWideChar(kCodePage437, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (length <= 0) ThrowSystemError("cannot convert", name, GetLastError());
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(kCodePage437, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length);
  return LongForm(wide, name);
}

// A read at an offset on a handle opened without FILE_FLAG_OVERLAPPED: the system carries it
// out at once, one call on the handle at a time.
ReadResult ReadAllAt(int fd, std::uint64_t offset, std::span<char> buffer) {
  constexpr std::size_t kLargestRead = 1 << 30;
  std::size_t done = 0;
  while (done < buffer.size()) {
    const std::uint64_t at = offset + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    const auto size = static_cast<DWORD>(std::min(buffer.size() - done, kLargestRead));
    if (!ReadFile(HandleOf(fd), buffer.data() + done, size, &got, &where)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      return {done, static_cast<int>(error)};
    }
    if (got == 0) break;
    done += got;
  }
  return {done, 0};
}

HANDLE TryCreate(const std::wstring& name, DWORD access, DWORD disposition, DWORD flags) {
  return CreateFileW(name.c_str(), access, kShareAll, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// Takes the handle over in either case: on failure it is closed here before the throw, so the
// caller must not close it again.
int AdoptHandle(HANDLE handle, std::string_view name) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    throw FileError(Message("cannot keep", name, "no descriptor left"));
  }
  return fd;
}

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

FileIdentity IdentityOfHandle(HANDLE handle, std::string_view name) {
  // A device or a pipe is never the HTML file; Windows tells no identity of one anyway.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    FileIdentity none;
    none.volume = kNoDiskFile;
    return none;
  }
  FileIdentity identity = IdOnVolume(handle, name);
  if (identity.device == 0) identity.volume = VolumeOf(handle, name);
  return identity;
}

void RequireDiskFile(HANDLE handle, std::string_view name) {
  if (GetFileType(handle) == FILE_TYPE_DISK) return;
  throw FileError(Message("not a regular file", name, "a device or a pipe"));
}

std::uint64_t LengthOf(HANDLE handle, std::string_view name) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return 0;  // a device holds nothing yet
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) ThrowSystemError("cannot query", name, GetLastError());
  return static_cast<std::uint64_t>(size.QuadPart);
}

void CloseOrThrow(int fd, const std::string& path) {
  if (_close(fd) != 0) ThrowFileError("cannot close", path, errno);
}

void CloseQuietly(int fd) noexcept {
  _close(fd);
}

WriteResult WriteAll(int fd, std::string_view bytes, OnStop on_stop) {
  const HANDLE handle = HandleOf(fd);
  std::size_t done = 0;
  // The stop request is looked at between pieces, not within one: 2.5 GiB goes out as 1, 1 and 0.5
  // GiB. Empty input returns success without looking. On an error `done` counts the earlier
  // pieces, so a caller can drop what was written and keep the rest.
  while (done < bytes.size()) {
    if (on_stop == OnStop::kGiveUp && StopRequested()) return {done, ERROR_OPERATION_ABORTED};
    const std::size_t piece = std::min(bytes.size() - done, kLargestWrite);
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(piece), &written, nullptr)) {
      return {done, static_cast<int>(GetLastError())};
    }
    if (written == 0) return {done, ERROR_DISK_FULL};
    done += written;
  }
  return {done, 0};
}

// Whether a pipe takes more without waiting cannot be told here (Wine cannot peek into one):
// nothing more goes to a pipe; a file or a device takes it all at once.
void WriteWhatGoesAtOnce(int fd, std::string_view bytes) noexcept {
  // The default kKeepWriting matters: with kGiveUp the pending stop would end the write before its
  // first byte. The result is dropped.
  if (GetFileType(HandleOf(fd)) != FILE_TYPE_PIPE) WriteAll(fd, bytes);
}

// Nothing interrupts a call here the way a signal does on POSIX.
bool ShouldRetry(int /*error*/) {
  return false;
}

}  // namespace velmorin::platform
