#pragma once

#include <string>
#include <string_view>

namespace velmorin::platform {

// The command tail as DOS would deliver it: the program's arguments (after its name) joined by
// single spaces. The bytes stay as the shell gave them, so that a name names the same file
// here as there; only the screen translates them. On Windows: the process's own command line
// (argc and argv are not looked at) after the program's name, as typed, in code page 437; a
// character that code page 437 lacks becomes "?", which no file name holds, so that such a
// name never leads to another file.
std::string CommandTail(int argc, const char* const* argv);

// What follows the program's name on a Windows command line, by the system's rules: a name
// that begins with a quote runs to the next quote, any other to the first space or tab, or to
// a "/" right after the program's file (`program_file`, such as "velmorin.exe", named with or
// without its extension), so that "velmorin.exe/?" keeps its switch as the quoted form does;
// the spaces and tabs after the name are skipped too. The rest is left as it stands.
std::wstring_view AfterProgramName(std::wstring_view command_line, std::wstring_view program_file);

}  // namespace velmorin::platform
