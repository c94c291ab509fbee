#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/dos_files.h"
#include "platform/file_error.h"
#include "platform/system_file.h"

namespace velmorin::platform {
namespace {

FileIdentity IdentityFrom(const struct stat& status) {
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  return identity;
}

// Hands `fd` on once `check` has passed, and closes it when the check throws.
int CheckedDescriptor(int fd, const std::string& path, void (*check)(int, const std::string&)) {
  try {
    check(fd, path);
  } catch (...) {
    CloseQuietly(fd);
    throw;
  }
  return fd;
}

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer that may never come; such a
// file is refused right after anyway, and on regular files the flag has no effect.
int OpenRegularForReading(const std::string& path) {
  return CheckedDescriptor(OpenOrThrow(path, O_RDONLY | O_NONBLOCK), path, &RequireRegularFile);
}

// Read and write where allowed, else write only, else read only; never truncating. Only the
// writing modes may create the file: read-only access is the last resort for an existing one.
// O_NONBLOCK again, as only the length is looked at: a FIFO must not hold the run up here.
int OpenWithoutTruncating(const std::string& path) {
  int fd = TryOpen(path, O_RDWR | O_CREAT | O_NONBLOCK);
  const int first_error = errno;
  if (fd < 0) fd = TryOpen(path, O_WRONLY | O_CREAT | O_NONBLOCK);
  if (fd < 0) fd = TryOpen(path, O_RDONLY | O_NONBLOCK);
  // The first attempt's reason is the telling one (a missing directory, say).
  if (fd < 0) ThrowFileError("cannot open", path, first_error);
  return fd;
}

void RefuseDirectory(int fd, const std::string& path) {
  if (S_ISDIR(StatOf(fd, path).st_mode)) ThrowFileError("cannot use", path, EISDIR);
}

}  // namespace

std::optional<FileIdentity> IdentityOf(std::string_view name) {
  struct stat status {};
  try {
    if (::stat(SystemPath(name).c_str(), &status) != 0) return std::nullopt;
  } catch (const FileError&) {
    return std::nullopt;  // a name that no file can have
  }
  return IdentityFrom(status);
}

void CheckReadable(std::string_view name) {
  const std::string path = SystemPath(name);
  CloseOrThrow(OpenRegularForReading(path), path);
}

std::uint64_t FileLength(std::string_view name) {
  const std::string path = SystemPath(name);
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) ThrowFileError("cannot query", path, errno);
  if (!S_ISREG(status.st_mode)) ThrowFileError("not a regular file", path, EINVAL);
  return static_cast<std::uint64_t>(status.st_size);
}

InputFile::InputFile(std::string_view name) : path_(SystemPath(name)) {
  fd_ = OpenRegularForReading(path_);
}

InputFile::~InputFile() {
  if (fd_ >= 0) CloseQuietly(fd_);
}

std::size_t InputFile::Read(std::span<char> buffer) {
  while (true) {
    const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (!ShouldRetry(errno)) ThrowFileError("cannot read", path_, errno);
  }
}

std::size_t InputFile::ReadAt(std::uint64_t offset, std::span<char> buffer) {
  const ReadResult result = ReadAllAt(fd_, offset, buffer);
  if (result.error != 0) ThrowFileError("cannot read", path_, result.error);
  return result.read;
}

FileIdentity InputFile::Identity() const {
  return IdentityFrom(StatOf(fd_, path_));
}

void InputFile::Close() {
  if (fd_ >= 0) CloseOrThrow(std::exchange(fd_, -1), path_);
}

TextFileProbe::TextFileProbe(std::string_view name) : path_(SystemPath(name)) {
  fd_ = CheckedDescriptor(OpenWithoutTruncating(path_), path_, &RefuseDirectory);
}

TextFileProbe::~TextFileProbe() {
  if (fd_ >= 0) CloseQuietly(fd_);
}

std::uint64_t TextFileProbe::Length() const {
  return static_cast<std::uint64_t>(StatOf(fd_, path_).st_size);
}

FileIdentity TextFileProbe::Identity() const {
  return IdentityFrom(StatOf(fd_, path_));
}

void TextFileProbe::Close() {
  if (fd_ >= 0) CloseOrThrow(std::exchange(fd_, -1), path_);
}

}  // namespace velmorin::platform
