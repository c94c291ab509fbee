// Files on Windows. The names' DOS rules (either separator, any case, drive letters) are the
// file system's own; a name is only converted from code page 437 to the system's Unicode.

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/dos_files.h"
#include "platform/file_error.h"
#include "platform/system_file.h"
#include "platform/system_file_win32.h"

namespace velmorin::platform {
namespace {

// Hands `handle` on once `check` has passed, and closes it when the check throws.
HANDLE Checked(HANDLE handle, std::string_view name, void (*check)(HANDLE, std::string_view)) {
  try {
    check(handle, name);
  } catch (...) {
    CloseHandle(handle);
    throw;
  }
  return handle;
}

// A directory cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so it fails here too.
HANDLE OpenDiskFileForReading(const std::string& name) {
  const HANDLE handle = TryCreate(WideName(name), GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) ThrowSystemError("cannot open", name, GetLastError());
  return Checked(handle, name, &RequireDiskFile);
}

// Read and write where allowed, else write only, else read only; never truncating. Only the
// writing modes may create the file: read-only access is the last resort for an existing one.
HANDLE OpenWithoutTruncating(const std::string& name) {
  const std::wstring wide = WideName(name);
  HANDLE handle = TryCreate(wide, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  const DWORD first_error = GetLastError();
  if (handle == INVALID_HANDLE_VALUE) handle = TryCreate(wide, GENERIC_WRITE, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) handle = TryCreate(wide, GENERIC_READ, OPEN_EXISTING);
  // The first attempt's reason is the telling one (a missing directory, say).
  if (handle == INVALID_HANDLE_VALUE) ThrowSystemError("cannot open", name, first_error);
  return handle;
}

}  // namespace

std::string ResolveDosName(std::string_view name) {
  return std::string(name);
}

std::optional<FileIdentity> IdentityOf(std::string_view name) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  try {
    // No access asked for: only the attributes are read, of directories too.
    handle = TryCreate(WideName(name), 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  } catch (const FileError&) {
    return std::nullopt;  // a name that no file can have
  }
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity;
  try {
    identity = IdentityOfHandle(handle, name);
  } catch (const FileError&) {
    // Nothing known of it, as of a file that cannot be found.
  }
  CloseHandle(handle);
  return identity;
}

void CheckReadable(std::string_view name) {
  const std::string path = SystemPath(name);
  CloseOrThrow(AdoptHandle(OpenDiskFileForReading(path), path), path);
}

std::uint64_t FileLength(std::string_view name) {
  const std::string path = SystemPath(name);
  const int fd = AdoptHandle(OpenDiskFileForReading(path), path);
  std::uint64_t length = 0;
  try {
    length = LengthOf(HandleOf(fd), path);
  } catch (...) {
    CloseQuietly(fd);
    throw;
  }
  CloseOrThrow(fd, path);
  return length;
}

InputFile::InputFile(std::string_view name) : path_(SystemPath(name)) {
  fd_ = AdoptHandle(OpenDiskFileForReading(path_), path_);
}

InputFile::~InputFile() {
  if (fd_ >= 0) CloseQuietly(fd_);
}

std::size_t InputFile::Read(std::span<char> buffer) {
  constexpr std::size_t kLargestRead = 1 << 30;
  DWORD got = 0;
  const auto size = static_cast<DWORD>(std::min(buffer.size(), kLargestRead));
  if (!ReadFile(HandleOf(fd_), buffer.data(), size, &got, nullptr)) {
    ThrowSystemError("cannot read", path_, GetLastError());
  }
  return got;
}

// It moves the position Read goes on from, which is why one opening is read by one of the
// two only.
std::size_t InputFile::ReadAt(std::uint64_t offset, std::span<char> buffer) {
  const ReadResult result = ReadAllAt(fd_, offset, buffer);
  if (result.error != 0) ThrowSystemError("cannot read", path_, static_cast<DWORD>(result.error));
  return result.read;
}

FileIdentity InputFile::Identity() const {
  return IdentityOfHandle(HandleOf(fd_), path_);
}

void InputFile::Close() {
  if (fd_ >= 0) CloseOrThrow(std::exchange(fd_, -1), path_);
}

TextFileProbe::TextFileProbe(std::string_view name) : path_(SystemPath(name)) {
  fd_ = AdoptHandle(OpenWithoutTruncating(path_), path_);
}

TextFileProbe::~TextFileProbe() {
  if (fd_ >= 0) CloseQuietly(fd_);
}

std::uint64_t TextFileProbe::Length() const {
  return LengthOf(HandleOf(fd_), path_);
}

FileIdentity TextFileProbe::Identity() const {
  return IdentityOfHandle(HandleOf(fd_), path_);
}

void TextFileProbe::Close() {
  if (fd_ >= 0) CloseOrThrow(std::exchange(fd_, -1), path_);
}

}  // namespace velmorin::platform
