#include "console/console_keyboard_win32.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/key_event.h"
#include "console/key_reader.h"

namespace velmorin::console {
namespace {

const std::string kEscKey = "\x1b";
// Events read at once; a paste of more waits for the next poll.
constexpr DWORD kEventsAtOnce = 64;

KeyEvent EventOf(const KEY_EVENT_RECORD& record) {
  return {record.bKeyDown != 0, record.wRepeatCount, record.wVirtualKeyCode,
          record.wVirtualScanCode, static_cast<char16_t>(record.uChar.UnicodeChar)};
}

}  // namespace

ConsoleKeyboard::ConsoleKeyboard(HANDLE input) : input_(input) {
  if (!GetConsoleMode(input_, &saved_mode_)) return;
  const DWORD mode = (saved_mode_ & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT)) |
                     ENABLE_PROCESSED_INPUT;
  mode_changed_ = mode != saved_mode_ && SetConsoleMode(input_, mode);
}

ConsoleKeyboard::~ConsoleKeyboard() {
  if (mode_changed_) SetConsoleMode(input_, saved_mode_);
}

std::string ConsoleKeyboard::PollKey() {
  if (keys_.empty() && !ended_) {
    const auto wait = static_cast<DWORD>(kKeyWait.count());
    const DWORD ready = WaitForSingleObject(input_, wait);
    if (ready == WAIT_OBJECT_0) {
      ReadEvents();
    } else if (ready != WAIT_TIMEOUT) {
      ended_ = true;
    }
  }
  if (keys_.empty()) return ended_ ? kEscKey : "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void ConsoleKeyboard::ReadEvents() {
  std::array<INPUT_RECORD, kEventsAtOnce> records{};
  DWORD count = 0;
  if (!ReadConsoleInputW(input_, records.data(), kEventsAtOnce, &count)) {
    ended_ = true;
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType != KEY_EVENT) continue;
    const KeyEvent event = EventOf(records[i].Event.KeyEvent);
    const std::string key = PcKey(event);
    if (key.empty()) continue;
    for (int repeat = 0; repeat < std::max<int>(event.repeat_count, 1); ++repeat) {
      keys_.push_back(key);
    }
  }
}

}  // namespace velmorin::console
