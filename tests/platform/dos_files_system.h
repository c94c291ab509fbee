#pragma once

#include <cstdint>
#include <string>

namespace velmorin::platform {

// What the file tests that hold on every system need from the one they run on; each system's
// part (dos_files_posix_test.cpp, dos_files_win32_test.cpp) defines these.
struct SystemFiles {
  std::string read_only;  // a file this process may read but not write
  std::string read_only_content;
  std::uint64_t read_only_length;  // as the system tells it, which /proc does not
  std::string device;              // a device: no file on a disk
};

// Makes in the working directory what SystemFiles names there; RemoveSystemFiles lets the
// directory be removed again.
SystemFiles MakeSystemFiles();
void RemoveSystemFiles();

}  // namespace velmorin::platform
