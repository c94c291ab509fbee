#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <span>
#include <string>

#include "console/keyboard.h"
#include "platform/worker_thread.h"

namespace velmorin::console {

// Keys from a Windows console's input (ReadConsoleInputW): each key event becomes its PC key,
// the scan code taken from the event itself. Ctrl+C and Ctrl+Break stay the system's, which
// hands them to the keyboard break's handler. For its lifetime the console takes its keys as
// key events, not as terminal sequences (ENABLE_VIRTUAL_TERMINAL_INPUT off); the mode found is
// restored at the end. The handle is borrowed.
//
// The events are read on a thread of its own that waits in ReadConsoleInputW: a console that
// runs on a Unix terminal (Wine's) reads the terminal only for a pending read, so neither a
// wait on the handle nor a count of the events waiting ever sees a key. It reads only while a
// poll waits for a key: a poll that finds none ends the read with an event of no meaning, so
// that the keys typed while nobody asks (during the conversion) stay in the console for the
// program that reads it next (the shell). When the system gives no thread, PollKey reads
// here, waiting for a key however long.
class ConsoleKeyboard final : public Keyboard {
 public:
  explicit ConsoleKeyboard(HANDLE input);
  // Wakes the reading thread with an event of no meaning and lets it end.
  ~ConsoleKeyboard() override;
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  // Waits up to kKeyWait for a key. Esc on every call once the console's input fails.
  std::string PollKey() override;

 private:
  void ReadEvents();
  // The PC keys of the key events among `records`; whether there was one.
  bool QueueKeys(std::span<const INPUT_RECORD> records);
  // Reads on the asking thread until a key comes or the input ends (no reading thread).
  void ReadHere();
  // Ends a pending ReadConsoleInputW with an event of no meaning; false when it cannot.
  bool Wake();

  HANDLE input_;
  DWORD saved_mode_ = 0;
  bool mode_changed_ = false;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::condition_variable wanted_;
  std::deque<std::string> keys_;
  bool read_wanted_ = false;  // a poll waits for keys
  bool reading_ = false;      // the thread is in ReadConsoleInputW
  bool wake_sent_ = false;
  bool ended_ = false;
  bool stopping_ = false;
  platform::WorkerThread reader_;  // last: starts when everything above is ready
};

}  // namespace velmorin::console
