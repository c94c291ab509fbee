#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/file_error.h"
#include "platform/plain_files.h"
#include "platform/system_file.h"

namespace velmorin::platform {
namespace {

[[noreturn]] void ThrowReason(std::string_view action, int error) {
  std::string message(action);
  message += ": " + std::system_category().message(error);
  throw FileError(message);
}

FileIdentity IdentityFrom(const struct stat& status) {
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  return identity;
}

// A name holding a NUL byte would reach the system as a shorter one, naming another file.
std::string CName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) ThrowReason("cannot open", EINVAL);
  return std::string(name);
}

struct stat StatusOf(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) ThrowReason("cannot query", errno);
  return status;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

bool IsPathSeparator(char c) {
  return c == '/';
}

PlainInput::PlainInput(std::string_view name) {
  if (name.empty()) {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = TryOpen(CName(name), O_RDONLY);
    if (fd_ < 0) ThrowReason("cannot open", errno);
    owned_ = true;
  }
  try {
    const struct stat status = StatusOf(fd_);
    if (S_ISDIR(status.st_mode)) ThrowReason("cannot read", EISDIR);
    identity_ = IdentityFrom(status);
    if (S_ISREG(status.st_mode)) size_ = static_cast<std::uint64_t>(status.st_size);
  } catch (...) {
    if (owned_) CloseQuietly(fd_);
    throw;
  }
}

PlainInput::~PlainInput() {
  if (owned_) CloseQuietly(fd_);
}

// Not const, though no member changes: a read moves the input on.
// NOLINTNEXTLINE(readability-make-member-function-const)
std::size_t PlainInput::Read(std::span<char> buffer) {
  while (true) {
    const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (!ShouldRetry(errno)) ThrowReason("cannot read", errno);
  }
}

// NOLINTNEXTLINE(readability-make-member-function-const)
std::size_t PlainInput::ReadAt(std::uint64_t offset, std::span<char> buffer) {
  const ReadResult result = ReadAllAt(fd_, offset, buffer);
  if (result.error != 0) ThrowReason("cannot read", result.error);
  return result.read;
}

std::optional<FileIdentity> PlainIdentityOf(std::string_view name) {
  struct stat status {};
  if (name.empty()) {
    if (::fstat(STDIN_FILENO, &status) != 0) return std::nullopt;
  } else if (name.find('\0') != std::string_view::npos ||
             ::stat(std::string(name).c_str(), &status) != 0) {
    return std::nullopt;
  }
  return IdentityFrom(status);
}

std::optional<FileIdentity> StandardOutputIdentity() {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return IdentityFrom(status);
}

// Without kReplace the file is created only where none was: O_EXCL makes the test and the
// creation one step, so a file that appears in between is not emptied either.
int OpenPlainOutput(std::string_view name, ExistingText existing) {
  const std::string path = CName(name);
  if (existing == ExistingText::kReplace) {
    const int fd = TryOpen(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) ThrowReason("cannot create", errno);
    return fd;
  }
  int fd = TryOpen(path, O_WRONLY | O_CREAT | O_EXCL);
  if (fd >= 0) return fd;
  if (errno != EEXIST) ThrowReason("cannot create", errno);
  // A device or a FIFO (/dev/null, a named pipe) is written, never emptied: as the shell's
  // noclobber, only a regular file that exists is refused.
  fd = TryOpen(path, O_WRONLY);
  if (fd < 0) ThrowReason("cannot create", errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
    CloseQuietly(fd);
    throw FileError("exists (-f overwrites it)");
  }
  return fd;
}

void MakeDirectoryIfMissing(std::string_view name) {
  const std::string path = CName(name);
  constexpr mode_t kMode = 0777;  // the umask decides the rest
  if (::mkdir(path.c_str(), kMode) == 0) return;
  const int error = errno;
  struct stat status {};
  if (error == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return;
  ThrowReason("cannot make the directory", error);
}

int DuplicateStandardOutput() {
  const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) ThrowReason("cannot write", errno);
  return fd;
}

}  // namespace velmorin::platform
