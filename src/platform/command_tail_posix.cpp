/*
 * Builds the tail from argv[1] on; an argc of 0 or 1 leaves it empty.
 */
#include "platform/command_tail.h"

namespace velmorin::platform {

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace velmorin::platform
