#include "platform/command_tail.h"

namespace velmorin::platform {
namespace {

wchar_t AsciiUpper(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool SameLetters(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// Whether `name` ends in the program's file, with or without its extension (as a command
// names it).
bool EndsInProgram(std::wstring_view name, std::wstring_view program_file) {
  const std::size_t separator = name.find_last_of(L"\\/:");
  if (separator != std::wstring_view::npos) name.remove_prefix(separator + 1);
  if (SameLetters(name, program_file)) return true;
  const std::size_t dot = program_file.rfind(L'.');
  return dot != std::wstring_view::npos && SameLetters(name, program_file.substr(0, dot));
}

// Where an unquoted name ends: at the first space or tab, or at a "/" right after the
// program's file (a switch typed against it, as DOS allowed). A "/" inside a path to the
// program does not end it, even in a directory named as the program ("velmorin/velmorin.exe"):
// the last "/" after the program's file is the one.
std::size_t UnquotedNameEnd(std::wstring_view command_line, std::wstring_view program_file) {
  std::size_t end = command_line.find_first_of(L" \t");
  if (end == std::wstring_view::npos) end = command_line.size();
  if (program_file.empty()) return end;  // its own name unknown: spaces and tabs alone
  if (EndsInProgram(command_line.substr(0, end), program_file)) return end;
  for (std::size_t slash = command_line.rfind(L'/', end); slash != std::wstring_view::npos;
       slash = slash == 0 ? std::wstring_view::npos : command_line.rfind(L'/', slash - 1)) {
    if (slash < end && EndsInProgram(command_line.substr(0, slash), program_file)) return slash;
  }
  return end;
}

}  // namespace

std::wstring_view AfterProgramName(std::wstring_view command_line, std::wstring_view program_file) {
  std::size_t end = 0;
  if (!command_line.empty() && command_line.front() == L'"') {
    const std::size_t quote = command_line.find(L'"', 1);
    end = quote == std::wstring_view::npos ? command_line.size() : quote + 1;
  } else {
    end = UnquotedNameEnd(command_line, program_file);
  }
  command_line.remove_prefix(end);
  const std::size_t tail = command_line.find_first_not_of(L" \t");
  return tail == std::wstring_view::npos ? std::wstring_view{} : command_line.substr(tail);
}

}  // namespace velmorin::platform
