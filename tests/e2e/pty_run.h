#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/vterm_screen.h"

namespace velmorin::testing {

// How a PtyRun differs from an xterm with UTF-8 on all three streams.
struct PtyOptions {
  // "NAME=value" entries, set after the defaults (LC_ALL=C.UTF-8, TERM=xterm,
  // VELMORIN_SOUND=off); "NAME=" with nothing after it removes NAME.
  std::vector<std::string> environment;
  // When set, standard output goes to this file instead of the terminal.
  std::string output_file;
  // The terminal works in ISO-8859-1: its bytes are read as Latin-1, keys typed in it.
  bool latin1 = false;
  int columns = 80;
  // The terminal's answers (the cursor position report) come this much later, as over ssh.
  std::chrono::milliseconds reply_delay{0};
};

// The built program run in a pseudo-terminal of 25 rows and 80 columns, its output fed into a
// terminal emulator's screen, which answers the program's questions (the cursor position
// report) as a terminal does. The terminal's settings are taken before the start, so a test
// can tell whether the program left them as it found them.
class PtyRun {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  using Position = VtermScreen::Position;

  // `start_row`: where the terminal's cursor stands when the program starts.
  explicit PtyRun(const std::vector<std::string>& arguments, int start_row = 1,
                  PtyOptions options = {})
      : screen_(kRows, options.columns), options_(std::move(options)) {
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = static_cast<unsigned short>(options_.columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      throw std::runtime_error("openpty failed");
    }
    tcgetattr(slave_, &before_);
    screen_.Feed("\x1b[" + std::to_string(start_row) + ";1H");
    Start(arguments);
  }
  ~PtyRun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Keys as the terminal sends them; UTF-8 text is sent in Latin-1 by a Latin-1 terminal.
  void Type(std::string_view keys) {
    const std::string bytes = options_.latin1 ? Latin1(keys) : std::string(keys);
    Send(bytes);
  }
  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = write(master_, bytes.data(), bytes.size());
      if (written <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // Reads the program's output until the screen satisfies `done`; false if it did not within
  // `timeout`.
  bool WaitFor(const std::function<bool(const VtermScreen&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done(screen_)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      Pump(20);
    }
    return true;
  }
  // Row `row` shows exactly `text` (trailing blanks aside) and the cursor is at `cursor`.
  bool WaitForRow(int row, const std::string& text, Position cursor) {
    return WaitFor(
        [&](const VtermScreen& s) { return s.Text(row) == text && s.Cursor() == cursor; });
  }
  bool WaitForText(int row, const std::string& part) {
    return WaitFor(
        [&](const VtermScreen& s) { return s.Text(row).find(part) != std::string::npos; });
  }

  // Waits for the program's end and reads the rest of its output; its exit status, 128 +
  // signal when a signal ended it, or -1 when it did not end in time (it is killed then).
  // Exited() tells the first from the second.
  int Finish(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        ended_ = true;
        return -1;
      }
      Pump(20);
    }
    ended_ = true;
    exited_ = WIFEXITED(status);
    while (Pump(50)) {
    }
    return exited_ ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // After Finish: the program ended by itself, not killed by a signal.
  bool Exited() const { return exited_; }

  // Keeps the terminal going for `time`: its output read, its late answers sent.
  void Idle(std::chrono::milliseconds time) {
    WaitFor([](const VtermScreen&) { return false; }, time);
  }

  // After the program's end: the input it left in the terminal for the shell, read at once
  // (a shell reading it would take it as it stands, line by line or not).
  std::string PendingInput() {
    termios modes{};
    tcgetattr(slave_, &modes);
    termios now = modes;
    now.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    now.c_cc[VMIN] = 0;
    now.c_cc[VTIME] = 0;
    tcsetattr(slave_, TCSANOW, &now);
    std::string pending;
    char buffer[256];
    for (ssize_t got; (got = read(slave_, buffer, sizeof buffer)) > 0;) {
      pending.append(buffer, static_cast<std::size_t>(got));
    }
    tcsetattr(slave_, TCSANOW, &modes);
    return pending;
  }

  void Signal(int signal_number) { kill(pid_, signal_number); }

  // Until the program sleeps in a wait for input (poll), its output read meanwhile; false if it
  // did not within `timeout`. Before a key that must act at once: under ThreadSanitizer a signal
  // that arrives while the program's thread makes its first blocking call is lost (the runtime
  // sets up its record of pending signals then), so the key is typed once that call waits.
  bool WaitUntilWaitingForInput(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const std::string wchan = "/proc/" + std::to_string(pid_) + "/wchan";
    return WaitFor(
        [&](const VtermScreen&) {
          std::ifstream file(wchan);
          std::string where;
          std::getline(file, where);
          return where.find("poll") != std::string::npos;
        },
        timeout);
  }

  const VtermScreen& Screen() const { return screen_; }
  // Everything the program sent the terminal.
  std::size_t BytesReceived() const { return bytes_received_; }
  const std::string& Received() const { return received_; }
  // The terminal's modes now are those it had before the program started.
  bool SettingsUnchanged() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag &&
           now.c_lflag == before_.c_lflag &&
           std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
  }

 private:
  void Start(std::vector<std::string> arguments) {
    std::string program = VELMORIN_BINARY;
    std::vector<char*> argv{program.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ > 0) return;
    // The terminal becomes the child's controlling terminal, so Ctrl+C reaches it as SIGINT.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    for (int fd = 0; fd <= 2; ++fd) dup2(slave_, fd);
    close(master_);
    close(slave_);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TERM", "xterm", 1);
    // A terminal may have a person listening: no tune on the desktop of whoever runs the tests.
    setenv("VELMORIN_SOUND", "off", 1);
    for (const std::string& entry : options_.environment) {
      const std::size_t equals = entry.find('=');
      const std::string name = entry.substr(0, equals);
      const std::string value = entry.substr(equals + 1);
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    if (!options_.output_file.empty()) {
      const int file = open(options_.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(file, 1);
      close(file);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  // False when nothing came within `wait_ms`.
  bool Pump(int wait_ms) {
    pollfd entry{master_, POLLIN, 0};
    const bool ready = poll(&entry, 1, wait_ms) > 0 && (entry.revents & POLLIN) != 0;
    SendDueReplies();
    if (!ready) return false;
    char buffer[65536];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    bytes_received_ += static_cast<std::size_t>(got);
    const std::string_view bytes(buffer, static_cast<std::size_t>(got));
    received_ += bytes;
    screen_.Feed(options_.latin1 ? FromLatin1(bytes) : std::string(bytes));
    if (std::string replies = screen_.TakeReplies(); !replies.empty()) {
      late_replies_.push_back({std::chrono::steady_clock::now() + options_.reply_delay, replies});
    }
    SendDueReplies();
    return true;
  }

  void SendDueReplies() {
    while (!late_replies_.empty() &&
           late_replies_.front().due <= std::chrono::steady_clock::now()) {
      Send(late_replies_.front().bytes);
      late_replies_.erase(late_replies_.begin());
    }
  }

  // Latin-1 bytes as UTF-8, for the emulator; and back, for what is typed (characters beyond
  // Latin-1 become "?").
  static std::string FromLatin1(std::string_view bytes) {
    std::string utf8;
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        utf8 += c;
      } else {
        utf8 += static_cast<char>(0xC0 | (b >> 6));
        utf8 += static_cast<char>(0x80 | (b & 0x3F));
      }
    }
    return utf8;
  }
  static std::string Latin1(std::string_view utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      if (b < 0x80) {
        bytes += utf8[i];
      } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
        bytes +=
            static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
      } else {
        bytes += '?';
        while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) ++i;
      }
    }
    return bytes;
  }

  VtermScreen screen_;
  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  pid_t pid_ = -1;
  bool ended_ = false;
  bool exited_ = false;
  std::size_t bytes_received_ = 0;
  std::string received_;
  struct LateReply {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };
  std::vector<LateReply> late_replies_;
};

}  // namespace velmorin::testing
