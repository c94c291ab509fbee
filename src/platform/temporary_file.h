#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmorin::platform {

// A file in the system's directory for temporary files ($TMPDIR or /tmp; on Windows the
// directory GetTempPath names) that has no name another program could open and that the
// system removes however the run ends, a crash or a kill included: on POSIX it is unlinked
// from the start (O_TMPFILE where the file system has it, else created under a unique name
// and unlinked at once), on Windows it is opened to be deleted when its last handle closes.
// Every call throws FileError with the system's reason when it fails.
class TemporaryFile {
 public:
  TemporaryFile();
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Appends `bytes` at the end.
  void Append(std::string_view bytes);
  // Reads from `offset` on until `buffer` is full or the file ends; returns how many came.
  std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer);

 private:
  int fd_;
};

}  // namespace velmorin::platform
