/*
 * Writes messages to standard error and judges, by the kind of descriptor 0 and without consuming
 * input, whether a question could still be answered.
 */
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/standard_error.h"
#include "platform/system_file.h"

namespace velmorin::platform {
namespace {

bool IsNullDevice(const struct stat& status) {
  struct stat null {};
  // Compares device numbers, not paths, so another node for the same device matches too.
  return ::stat("/dev/null", &null) == 0 && status.st_rdev == null.st_rdev;
}

// A pipe or socket whose writers are gone and that holds nothing more.
bool StreamHasEnded() {
  pollfd entry{STDIN_FILENO, POLLIN, 0};
  if (::poll(&entry, 1, 0) != 1) return false;
  int waiting = 0;
  // POLLIN is raised at end of file as well as for unread bytes; a count of 0 tells the two apart.
  if (::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting > 0) return false;
  return (entry.revents & (POLLHUP | POLLIN)) != 0;
}

}  // namespace

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void WriteStandardError(std::string_view text) noexcept {
  WriteAll(STDERR_FILENO, text);
}

bool StandardInputHasEnded() {
  if (::isatty(STDIN_FILENO) == 1) return false;
  struct stat status {};
  if (::fstat(STDIN_FILENO, &status) != 0) return true;
  if (S_ISREG(status.st_mode)) {
    const off_t position = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    // An empty file has ended from the start, as 0 >= 0.
    return position < 0 || position >= status.st_size;
  }
  if (S_ISCHR(status.st_mode)) return IsNullDevice(status);
  return StreamHasEnded();
}

}  // namespace velmorin::platform
