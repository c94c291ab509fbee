#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velmorin::testing {

// The built program run as a child with its standard input and output on pipes.
class ChildProcess {
 public:
  struct Result {
    int status;  // exit status, or 128 + signal when a signal ended it
    std::string output;
    // The child ended by itself (exit, or return from main), not killed by a signal; tells a
    // caught signal's 128 + signal from the signal's default action.
    bool exited;
  };

  // Starts `program` with `arguments`; `input` is written to its standard input, which is then
  // closed unless `keep_input_open`.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& input = "", bool keep_input_open = false) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      // No tune on the desktop of whoever runs the tests, however they are started.
      setenv("VELMORIN_SOUND", "off", 1);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty() && write(input_, input.data(), input.size()) < 0) {
      // The child may have ended already; its status tells.
    }
    if (!keep_input_open) CloseInput();
  }
  ~ChildProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    CloseInput();
    if (output_ >= 0) close(output_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void Signal(int signal_number) { kill(pid_, signal_number); }

  // All the child has read so far, from files and pipes alike (rchar in /proc/PID/io); 0 when
  // that cannot be read. Lets a test wait until the child is surely past a part of its input.
  std::uint64_t BytesRead() const {
    std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
    for (std::string key; io >> key;) {
      std::uint64_t value = 0;
      io >> value;
      if (key == "rchar:") return value;
    }
    return 0;
  }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // Reads what the child writes until `text` has appeared or `timeout` passed.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output_text_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }

  // Waits for the child's end without reading its output, so a child blocked on a full pipe
  // stays blocked; false when it has not ended within `timeout`. Finish then collects it.
  bool EndsWithoutReading(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!waited_) {
      const pid_t ended = waitpid(pid_, &status_, WNOHANG);
      if (ended == pid_) {
        waited_ = true;
      } else if (std::chrono::steady_clock::now() >= deadline) {
        return false;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return true;
  }

  // Collects the rest of the output and the exit status; kills the child after `timeout`.
  Result Finish(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        if (!waited_) kill(pid_, SIGKILL);
        break;
      }
      // A child that holds its output open and says nothing must still be killed in time.
      if (!ReadSome(static_cast<int>(left.count())) && output_ended_) break;
    }
    if (!waited_) waitpid(pid_, &status_, 0);
    waited_ = true;
    const bool exited = WIFEXITED(status_);
    return {exited ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_), output_text_, exited};
  }

 private:
  // False at the end of the output or when nothing came within the time.
  bool ReadSome(int timeout_ms) {
    pollfd poller{output_, POLLIN, 0};
    if (poll(&poller, 1, timeout_ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0) {
      output_ended_ = true;
      return false;
    }
    output_text_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool waited_ = false;
  int status_ = 0;
  bool output_ended_ = false;
  std::string output_text_;
};

}  // namespace velmorin::testing
