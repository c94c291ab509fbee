#include "console/console_keyboard_win32.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/key_event.h"
#include "console/key_reader.h"

namespace velmorin::console {
namespace {

const std::string kEscKey = "\x1b";
// Events read at once; a paste of more is read by the next call.
constexpr DWORD kEventsAtOnce = 64;

KeyEvent EventOf(const KEY_EVENT_RECORD& record) {
  return {record.bKeyDown != 0,
          record.wRepeatCount,
          record.wVirtualKeyCode,
          record.wVirtualScanCode,
          static_cast<char16_t>(record.uChar.UnicodeChar),
          record.dwControlKeyState};
}

// With virtual terminal input on, special keys would arrive as escape sequences instead of events
// with their own key codes.
DWORD ModeFor(DWORD found) {
  return (found & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT)) | ENABLE_PROCESSED_INPUT;
}

}  // namespace

ConsoleKeyboard::ConsoleKeyboard(HANDLE input) : input_(input) {
  if (GetConsoleMode(input_, &saved_mode_) && ModeFor(saved_mode_) != saved_mode_) {
    mode_changed_ = SetConsoleMode(input_, ModeFor(saved_mode_)) != 0;
  }
  // The system's stack size: the reading is the system's code.
  reader_ = platform::StartWorkerThread([this] { ReadEvents(); }, 0);
}

ConsoleKeyboard::~ConsoleKeyboard() {
  bool woken = true;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    wanted_.notify_all();
    if (reading_) woken = Wake();
  }
  if (!reader_.Running()) {
    // Nothing reads: nothing to wake.
  } else if (woken) {
    reader_.Join();
  } else {
    reader_.Detach();  // it ends with the process
  }
  if (mode_changed_) SetConsoleMode(input_, saved_mode_);
}

std::string ConsoleKeyboard::PollKey() {
  if (!reader_.Running()) ReadHere();
  std::unique_lock lock(mutex_);
  if (keys_.empty() && !ended_) {
    read_wanted_ = true;
    wanted_.notify_all();
    arrived_.wait_for(lock, kKeyWait, [this] { return !keys_.empty() || ended_; });
  }
  if (keys_.empty()) {
    // Whoever polls may not poll again (a conversion begins): a read left waiting would take
    // the keys typed from now on, which belong to the program that reads the console next.
    read_wanted_ = false;
    if (reading_ && !wake_sent_) wake_sent_ = Wake();
    return ended_ ? kEscKey : "";
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void ConsoleKeyboard::ReadHere() {
  std::array<INPUT_RECORD, kEventsAtOnce> records{};
  while (keys_.empty() && !ended_) {
    DWORD count = 0;
    const bool read = ReadConsoleInputW(input_, records.data(), kEventsAtOnce, &count) != 0;
    const std::lock_guard lock(mutex_);
    if (!read) {
      ended_ = true;
    } else {
      QueueKeys(std::span(records.data(), count));
    }
  }
}

bool ConsoleKeyboard::Wake() {
  INPUT_RECORD wake{};
  wake.EventType = FOCUS_EVENT;
  DWORD written = 0;
  return WriteConsoleInputW(input_, &wake, 1, &written) && written == 1;
}

void ConsoleKeyboard::ReadEvents() {
  std::array<INPUT_RECORD, kEventsAtOnce> records{};
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wanted_.wait(lock, [this] { return read_wanted_ || stopping_; });
      if (stopping_) return;
      reading_ = true;
    }
    DWORD count = 0;
    const bool read = ReadConsoleInputW(input_, records.data(), kEventsAtOnce, &count) != 0;
    const std::lock_guard lock(mutex_);
    reading_ = false;
    wake_sent_ = false;
    if (stopping_) return;
    if (!read) {
      ended_ = true;
      arrived_.notify_all();
      return;
    }
    if (QueueKeys(std::span(records.data(), count))) {
      read_wanted_ = false;
      arrived_.notify_all();
    }
  }
}

bool ConsoleKeyboard::QueueKeys(std::span<const INPUT_RECORD> records) {
  bool queued = false;
  for (const INPUT_RECORD& record : records) {
    if (record.EventType != KEY_EVENT) continue;
    const KeyEvent event = EventOf(record.Event.KeyEvent);
    const std::string key = PcKey(event);
    if (key.empty()) continue;
    for (int repeat = 0; repeat < std::max<int>(event.repeat_count, 1); ++repeat) {
      keys_.push_back(key);
    }
    queued = true;
  }
  return queued;
}

}  // namespace velmorin::console
