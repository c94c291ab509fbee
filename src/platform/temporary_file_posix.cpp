#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/system_file.h"
#include "platform/temporary_file.h"

namespace velmorin::platform {
namespace {

std::string TemporaryDirectory() {
  const char* const directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

// A file created under a unique name and unlinked at once, where O_TMPFILE is not to be had.
int CreateUnlinked(const std::string& directory) {
  std::string name = directory + "/velmorin-XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) ThrowFileError("cannot create a temporary file in", directory, errno);
  if (unlink(name.c_str()) != 0) {
    const int error = errno;
    CloseQuietly(fd);
    ThrowFileError("cannot unlink", name, error);
  }
  return fd;
}

}  // namespace

TemporaryFile::TemporaryFile() {
  const std::string directory = TemporaryDirectory();
  fd_ = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) fd_ = CreateUnlinked(directory);
}

}  // namespace velmorin::platform
