#include <windows.h>

#include <string>

#include "platform/standard_error.h"

namespace velmorin::platform {
namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

bool StandardErrorIsTerminal() {
  return IsConsole(GetStdHandle(STD_ERROR_HANDLE));
}

// The console is given UTF-16, whatever its code page; a file or a pipe the bytes.
void WriteStandardError(std::string_view text) noexcept {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  if (IsConsole(handle)) {
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
        written == 0) {
      return;
    }
    text.remove_prefix(written);
  }
}

bool StandardInputHasEnded() {
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  if (IsConsole(handle)) return false;
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE: {
      // A pipe whose writer is gone cannot be peeked at (ERROR_BROKEN_PIPE, or under Wine
      // another error); one that is still open holds bytes or may get them.
      DWORD waiting = 0;
      return !PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr);
    }
    case FILE_TYPE_DISK: {
      LARGE_INTEGER size{};
      LARGE_INTEGER position{};
      const LARGE_INTEGER zero{};
      if (!GetFileSizeEx(handle, &size) ||
          !SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) {
        return true;
      }
      return position.QuadPart >= size.QuadPart;
    }
    default:
      return true;  // NUL, or a device that gives no keys
  }
}

}  // namespace velmorin::platform
