#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>

#include "platform/standard_streams.h"

namespace velmorin::platform {
namespace {

constexpr std::array<DWORD, 3> kStandardHandles = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
                                                   STD_ERROR_HANDLE};

bool HasStream(int fd) {
  const intptr_t handle = _get_osfhandle(fd);
  return handle != -1 && handle != -2;  // -2: the process was started without it
}

}  // namespace

// The C runtime's descriptors 0 to 2 and the process's standard handles alike: the files take
// descriptors of the runtime, and the console writes to descriptor 1.
void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (HasStream(fd)) continue;
    const DWORD access = fd == 0 ? GENERIC_READ : GENERIC_WRITE;
    const HANDLE null = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (null == INVALID_HANDLE_VALUE) continue;
    const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(null), _O_BINARY);
    if (opened < 0) {
      CloseHandle(null);
      continue;
    }
    if (opened != fd) {
      _dup2(opened, fd);
      _close(opened);
    }
    SetStdHandle(kStandardHandles[static_cast<std::size_t>(fd)],
                 reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
  }
}

}  // namespace velmorin::platform
