#include "console/cp437.h"

namespace velmorin::console {

// The program sets the console to code page 437 and reads its command line and keys as
// Unicode, which it turns into code page 437 itself: what passes as bytes (a redirected
// stream) is taken as code page 437, as DOS took it.
bool LocaleIsUtf8() {
  return false;
}

}  // namespace velmorin::console
