#include <windows.h>

#include <string>
#include <string_view>

#include "platform/command_tail.h"

namespace velmorin::platform {
namespace {

constexpr UINT kCodePage437 = 437;

// The file name of this program ("velmorin.exe"), without its directory.
std::wstring ProgramFile() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) return {};
    if (length < size) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut short: a longer path
  }
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::string CommandTail(int /*argc*/, const char* const* /*argv*/) {
  const std::wstring program_file = ProgramFile();
  const std::wstring_view tail = AfterProgramName(GetCommandLineW(), program_file);
  if (tail.empty()) return {};
  const int wide_length = static_cast<int>(tail.size());
  // No best fit: a lookalike letter would name another file.
  const int length = WideCharToMultiByte(kCodePage437, WC_NO_BEST_FIT_CHARS, tail.data(),
                                         wide_length, nullptr, 0, "?", nullptr);
  std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(kCodePage437, WC_NO_BEST_FIT_CHARS, tail.data(), wide_length, bytes.data(),
                        length, "?", nullptr);
  }
  return bytes;
}

}  // namespace velmorin::platform
