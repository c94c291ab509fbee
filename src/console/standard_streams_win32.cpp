#include <io.h>
#include <windows.h>

#include "console/standard_streams.h"

namespace velmorin::console {

// A console, for input or output; a redirected stream (a pipe, a file, NUL) is none.
bool IsTerminal(int fd) {
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

}  // namespace velmorin::console
