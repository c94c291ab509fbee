// The process entry: the real console and platform around the run sequence, or the filter
// when the command line is written the Unix way.

#include <exception>

#include "console/console_factory.h"
#include "frontend/filter_options.h"
#include "frontend/filter_run.h"
#include "frontend/run_sequence.h"
#include "platform/broken_pipe.h"
#include "platform/command_tail.h"
#include "platform/keyboard_break.h"
#include "platform/plain_files.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  using namespace velmorin;
  platform::OpenClosedStandardStreams();
  platform::InstallStopSignals();
  platform::IgnoreBrokenPipe();
  try {
    const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
    if (frontend::IsFilterCommandLine(arguments)) {
      return static_cast<int>(frontend::RunFilter(arguments));
    }
    const std::unique_ptr<console::Console> screen = console::MakeConsole(&platform::StopRequested);
    return static_cast<int>(frontend::RunProgram(platform::CommandTail(argc, argv), *screen));
  } catch (const std::exception&) {
    // Only what the run cannot report gets here (no memory left to make the console or read
    // the command tail): nothing is left to tell.
    return static_cast<int>(frontend::ExitStatus::kFailure);
  }
}
