/*
 * Tests for a pending stop before polling, so a break wins over a waiting key.
 */
#include "frontend/key_poll.h"

#include "frontend/program_end.h"
#include "platform/keyboard_break.h"

namespace velmorin::frontend {

std::string PollKeyOrBreak(console::Console& console) {
  if (platform::StopRequested()) throw BreakRequest{};
  return console.PollKey();
}

}  // namespace velmorin::frontend
