/*
 * Takes the tail from the process's own wide command line and converts it in two calls, the first
 * to measure and the second to fill.
 */
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/command_tail.h"

namespace velmorin::platform {
namespace {

constexpr UINT kCodePage437 = 437;

}  // namespace

std::string CommandTail(int /*argc*/, const char* const* /*argv*/) {
  const std::wstring_view tail = AfterProgramName(GetCommandLineW());
  // WideCharToMultiByte fails for a length of 0, so an empty tail returns early.
  if (tail.empty()) return {};
  const int wide_length = static_cast<int>(tail.size());
  // No best fit: a lookalike letter would name another file.
  const int length = WideCharToMultiByte(kCodePage437, WC_NO_BEST_FIT_CHARS, tail.data(),
                                         wide_length, nullptr, 0, "?", nullptr);
  // A failed measurement gives 0, which ends as an empty tail.
  std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(kCodePage437, WC_NO_BEST_FIT_CHARS, tail.data(), wide_length, bytes.data(),
                        length, "?", nullptr);
  }
  return bytes;
}

}  // namespace velmorin::platform
