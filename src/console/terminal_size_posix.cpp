/*
 * Both queries ask through the TIOCGWINSZ ioctl on every call, so a resized terminal gives its new
 * size.
 */
#include <sys/ioctl.h>

#include "console/terminal_size.h"

namespace velmorin::console {

int TerminalHeight(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_row;
}

int TerminalWidth(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace velmorin::console
