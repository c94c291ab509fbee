#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace velmorin::console::testing {

// A pipe whose ends close with it.
class TestPipe {
 public:
  TestPipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read_end_ = fds[0];
    write_end_ = fds[1];
  }
  ~TestPipe() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  TestPipe(const TestPipe&) = delete;
  TestPipe& operator=(const TestPipe&) = delete;

  int ReadEnd() const { return read_end_; }
  int WriteEnd() const { return write_end_; }
  void CloseReadEnd() { Close(read_end_); }
  void CloseWriteEnd() { Close(write_end_); }

  void Send(std::string_view bytes) const {
    ASSERT_EQ(write(write_end_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything until the write end is closed.
  std::string ReadAll() const {
    std::string all;
    char buffer[4096];
    ssize_t got;
    while ((got = read(read_end_, buffer, sizeof buffer)) > 0) {
      all.append(buffer, static_cast<std::size_t>(got));
    }
    return all;
  }

 private:
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }

  int read_end_ = -1;
  int write_end_ = -1;
};

// Installs a do-nothing handler for `signal_number` without SA_RESTART, so the signal breaks
// blocking calls with EINTR; restores the old handler when it goes.
class InterruptingSignal {
 public:
  explicit InterruptingSignal(int signal_number) : signal_number_(signal_number) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    sigaction(signal_number_, &action, &previous_);
  }
  ~InterruptingSignal() { sigaction(signal_number_, &previous_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

 private:
  int signal_number_;
  struct sigaction previous_ {};
};

}  // namespace velmorin::console::testing
