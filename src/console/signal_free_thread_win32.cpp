#include <utility>

#include "console/signal_free_thread.h"

namespace velmorin::console {

// Windows delivers Ctrl+C and Ctrl+Break on a thread of their own (SetConsoleCtrlHandler), and
// the C runtime's signals only on the thread that raises them: a plain thread takes none.
std::thread StartSignalFreeThread(std::function<void()> work) {
  return std::thread(std::move(work));
}

}  // namespace velmorin::console
