#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "console/fd_writer.h"

namespace velmorin::console {

// WriteFile blocks until a pipe has taken everything; a failure (the reader went away, a full
// disk) drops the rest of the output.
void FdWriter::Write(std::string_view bytes) {
  constexpr std::size_t kLargestWrite = 1 << 20;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  while (!bytes.empty() && !failed_) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr) || written == 0) {
      failed_ = true;
    } else {
      bytes.remove_prefix(written);
    }
  }
}

}  // namespace velmorin::console
