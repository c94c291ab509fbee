#include <windows.h>

#include <memory>

#include "console/background_speaker.h"
#include "console/console_factory.h"
#include "console/console_keyboard_win32.h"
#include "console/console_window_win32.h"
#include "console/fd_key_source.h"
#include "console/fd_writer.h"
#include "console/key_reader.h"
#include "console/plain_console.h"
#include "console/standard_streams.h"

namespace velmorin::console {
namespace {

// Beep takes 37 Hz to 32767 Hz and blocks while the tone sounds.
std::unique_ptr<Speaker> BeepSpeaker() {
  return std::make_unique<BackgroundSpeaker>([](int frequency_hz, std::chrono::milliseconds ms) {
    // Out of range, or without a sound device, there is no tone; the tone queue keeps the time
    // all the same.
    if (frequency_hz < 37 || frequency_hz > 32767) return;
    ::Beep(static_cast<DWORD>(frequency_hz), static_cast<DWORD>(ms.count()));
  });
}

// Key events from a console; bytes, as code page 437, from a pipe or a file.
std::unique_ptr<Keyboard> OpenKeyboard() {
  if (IsTerminal(kStandardInput)) {
    return std::make_unique<ConsoleKeyboard>(GetStdHandle(STD_INPUT_HANDLE));
  }
  return std::make_unique<KeyReader>(std::make_unique<FdKeySource>(kStandardInput),
                                     TextEncoding::kCp437);
}

}  // namespace

bool StdoutIsTerminal() { return IsTerminal(kStandardOutput); }

// Redirected output gets the bytes as written, each row ended by CR LF as DOS ends lines.
std::unique_ptr<Console> MakeConsole() {
  if (!StdoutIsTerminal()) {
    return std::make_unique<PlainConsole>(std::make_unique<FdWriter>(kStandardOutput),
                                          OpenKeyboard(), TextEncoding::kCp437, "\r\n");
  }
  ConsoleWindow::Parts parts{GetStdHandle(STD_OUTPUT_HANDLE), OpenKeyboard(), BeepSpeaker(),
                             std::make_unique<SteadyClock>()};
  return std::make_unique<ConsoleWindow>(std::move(parts));
}

}  // namespace velmorin::console
