// The process entry: the real console and platform around the run sequence.

#include <exception>

#include "console/console_factory.h"
#include "frontend/run_sequence.h"
#include "platform/broken_pipe.h"
#include "platform/command_tail.h"
#include "platform/keyboard_break.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  using namespace velmorin;
  platform::OpenClosedStandardStreams();
  platform::InstallKeyboardBreak();
  platform::IgnoreBrokenPipe();
  try {
    const std::unique_ptr<console::Console> screen = console::MakeConsole();
    return frontend::RunProgram(platform::CommandTail(argc, argv), *screen);
  } catch (const std::exception&) {
    // Only a console that can no longer be written to gets here: nothing is left to tell.
    return 1;
  }
}
