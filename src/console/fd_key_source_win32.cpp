#include <io.h>
#include <windows.h>

#include <array>
#include <chrono>
#include <string>

#include "console/fd_key_source.h"

namespace velmorin::console {
namespace {

// Enough for any burst a key press or a paste sends; bounds the decoder's queue of keys.
constexpr DWORD kReadSize = 256;
// A pipe cannot be waited on: it is looked at this often while a wait lasts.
constexpr std::chrono::milliseconds kPipeLook{5};

InputChunk ReadNow(HANDLE handle, DWORD size) {
  std::array<char, kReadSize> buffer{};
  DWORD got = 0;
  if (!ReadFile(handle, buffer.data(), std::min(size, kReadSize), &got, nullptr) || got == 0) {
    return {InputStatus::kEnded, {}};
  }
  return {InputStatus::kBytes, std::string(buffer.data(), got)};
}

// A pipe: read once bytes are there, so that the wait stays bounded.
InputChunk ReadPipe(HANDLE handle, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) {
      return {InputStatus::kEnded, {}};  // the writer closed its end
    }
    if (available > 0) return ReadNow(handle, available);
    if (std::chrono::steady_clock::now() >= deadline) return {InputStatus::kTimeout, {}};
    Sleep(static_cast<DWORD>(kPipeLook.count()));
  }
}

}  // namespace

// A file or a device (NUL) is read at once: it has its bytes, or has ended.
InputChunk FdKeySource::Read(std::chrono::milliseconds wait) {
  if (fd_ < 0) return {InputStatus::kEnded, {}};
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  if (handle == INVALID_HANDLE_VALUE) return {InputStatus::kEnded, {}};
  if (GetFileType(handle) == FILE_TYPE_PIPE) return ReadPipe(handle, wait);
  return ReadNow(handle, kReadSize);
}

}  // namespace velmorin::console
