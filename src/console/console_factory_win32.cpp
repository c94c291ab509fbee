#include <windows.h>

#include <memory>
#include <utility>

#include "console/console_factory.h"
#include "console/console_keyboard_win32.h"
#include "console/console_window_win32.h"
#include "console/fd_writer.h"
#include "console/key_reader.h"
#include "console/plain_console.h"
#include "console/speaker_choice.h"
#include "console/standard_streams.h"
#include "console/threaded_key_source.h"

namespace velmorin::console {
namespace {

// Blocks until bytes come from `input`; empty at its end, or when it is no stream at all.
std::string ReadSome(HANDLE input) {
  constexpr DWORD kReadSize = 256;
  std::string bytes(kReadSize, '\0');
  DWORD got = 0;
  if (!ReadFile(input, bytes.data(), kReadSize, &got, nullptr)) got = 0;
  bytes.resize(got);
  return bytes;
}

// Key events from a console; bytes, as code page 437, from a pipe, a file or a device.
std::unique_ptr<Keyboard> OpenKeyboard() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (IsTerminal(kStandardInput)) return std::make_unique<ConsoleKeyboard>(input);
  auto bytes = std::make_unique<ThreadedKeySource>([input] { return ReadSome(input); });
  return std::make_unique<KeyReader>(std::move(bytes), text::TextEncoding::kCp437);
}

}  // namespace

bool StdoutIsTerminal() {
  return IsTerminal(kStandardOutput);
}

// Redirected output gets the bytes as written, each row ended by CR LF as DOS ends lines.
std::unique_ptr<Console> MakeConsole(StopQuery stop_requested) {
  if (!StdoutIsTerminal()) {
    return std::make_unique<PlainConsole>(
        std::make_unique<FdWriter>(kStandardOutput, stop_requested), OpenKeyboard(),
        text::TextEncoding::kCp437, "\r\n",
        PlainConsole::Sound{OpenSpeaker(-1), nullptr, ToneQueue::StopCheck(stop_requested)});
  }
  ConsoleWindow::Parts parts{GetStdHandle(STD_OUTPUT_HANDLE), OpenKeyboard(), OpenSpeaker(-1),
                             std::make_unique<SteadyClock>(), ToneQueue::StopCheck(stop_requested)};
  return std::make_unique<ConsoleWindow>(std::move(parts));
}

}  // namespace velmorin::console
