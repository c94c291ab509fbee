#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace velmorin::testing {

// A console for tests: keys are scripted in, the screen (80 x 25 cells, code page 437), the
// cursor and the sounds are read out. When the script runs out, every poll returns Esc, as the
// real console does when its input ends.
class ScriptedConsole : public console::Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  struct Sound {
    enum class Kind { kBeep, kTone, kTune };
    Kind kind;
    int frequency_hz = 0;
    double ticks = 0;
    std::string tune = {};
    bool operator==(const Sound&) const = default;
  };

  explicit ScriptedConsole(int start_row = 1) : row_(start_row) {
    for (auto& line : screen_) line.fill(' ');
  }

  // Keys to be returned by PollKey, in order. An empty string is an empty poll.
  void AddKeys(std::vector<std::string> keys) {
    for (auto& key : keys) keys_.push_back(std::move(key));
  }
  // Every byte of `text` as an ordinary key.
  void Type(std::string_view text) {
    for (char c : text) keys_.push_back(std::string(1, c));
  }

  // The text row `row` shows, trailing blanks kept (all 80 cells).
  std::string Row(int row) const {
    return std::string(screen_[static_cast<std::size_t>(row - 1)].data(), kColumns);
  }
  // The same with trailing spaces removed.
  std::string TrimmedRow(int row) const {
    std::string text = Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool CursorVisible() const { return cursor_visible_; }
  const std::vector<Sound>& Sounds() const { return sounds_; }
  std::size_t KeysLeft() const { return keys_.size(); }
  std::size_t Polls() const { return polls_; }
  // Everything printed, in order, with "\n" for each line end.
  const std::string& Transcript() const { return transcript_; }

  int CurrentRow() override { return row_; }
  void SetCursor(int row, int column, bool make_visible) override {
    row_ = row;
    column_ = column;
    if (make_visible) cursor_visible_ = true;
  }
  void Print(std::string_view text, bool end_line) override {
    transcript_.append(text);
    for (char c : text) {
      if (column_ > kColumns) NextRow();
      screen_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = c;
      ++column_;
    }
    if (end_line) {
      transcript_.push_back('\n');
      NextRow();
    }
  }
  void Beep() override { sounds_.push_back({Sound::Kind::kBeep}); }
  std::string PollKey() override {
    ++polls_;
    if (keys_.empty()) return "\x1b";
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }
  void Tone(int frequency_hz, console::Ticks duration) override {
    sounds_.push_back({Sound::Kind::kTone, frequency_hz, duration.count()});
  }
  void Tune(std::string_view tune) override {
    sounds_.push_back({Sound::Kind::kTune, 0, 0, std::string(tune)});
  }

 private:
  void NextRow() {
    column_ = 1;
    if (row_ < kRows) {
      ++row_;
      return;
    }
    for (int r = 1; r < kRows; ++r)
      screen_[static_cast<std::size_t>(r - 1)] = screen_[static_cast<std::size_t>(r)];
    screen_[kRows - 1].fill(' ');
  }

  std::array<std::array<char, kColumns>, kRows> screen_{};
  int row_;
  int column_ = 1;
  bool cursor_visible_ = false;
  std::deque<std::string> keys_;
  std::vector<Sound> sounds_;
  std::string transcript_;
  std::size_t polls_ = 0;
};

// A key of the two-byte extended form, from its scan code.
inline std::string ExtendedKey(char scan_code) {
  return std::string{'\0', scan_code};
}

}  // namespace velmorin::testing
