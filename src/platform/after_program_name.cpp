/*
 * Cuts the program's name off a wide command line; the result is a view into the caller's
 * characters, which must outlive it.
 */
#include "platform/command_tail.h"

namespace velmorin::platform {

std::wstring_view AfterProgramName(std::wstring_view command_line) {
  std::size_t end = 0;
  if (!command_line.empty() && command_line.front() == L'"') {
    const std::size_t quote = command_line.find(L'"', 1);
    // Without a closing quote the whole line is the name and the tail is empty.
    end = quote == std::wstring_view::npos ? command_line.size() : quote + 1;
  } else {
    end = command_line.find_first_of(L" \t");
    if (end == std::wstring_view::npos) end = command_line.size();
  }
  command_line.remove_prefix(end);
  const std::size_t tail = command_line.find_first_not_of(L" \t");
  return tail == std::wstring_view::npos ? std::wstring_view{} : command_line.substr(tail);
}

}  // namespace velmorin::platform
