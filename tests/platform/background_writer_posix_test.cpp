#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/background_writer.h"

namespace velmorin::platform {
namespace {

using namespace std::chrono_literals;

class Pipe {
 public:
  Pipe() {
    if (::pipe(fds_) != 0) throw std::runtime_error("pipe failed");
  }
  ~Pipe() {
    CloseWriteEnd();
    ::close(fds_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void CloseWriteEnd() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }
  std::string ReadAll() {
    std::string all;
    char chunk[65536];
    for (ssize_t n; (n = ::read(fds_[0], chunk, sizeof chunk)) > 0;)
      all.append(chunk, static_cast<std::size_t>(n));
    return all;
  }

 private:
  int fds_[2] = {-1, -1};
};

std::string Buffer(std::size_t index) {
  return std::string(100'000 + index, static_cast<char>('a' + index % 26));
}

// A reader that does not keep up holds the writer back: no more than a few buffers wait, the
// rest are handed over as room comes, and everything arrives in order.
TEST(BackgroundWriterTest, WaitsForRoomAndKeepsTheOrder) {
  Pipe pipe;
  constexpr std::size_t kBuffers = 12;
  std::atomic<std::size_t> handed_over = 0;
  std::thread producer([&] {
    BackgroundWriter writer(pipe.write_end());
    for (std::size_t i = 0; i < kBuffers; ++i) {
      writer.HandOver(Buffer(i));
      ++handed_over;
    }
    EXPECT_EQ(writer.Finish(), 0);
  });
  std::this_thread::sleep_for(200ms);  // nobody reads: the pipe holds less than one buffer
  EXPECT_LE(handed_over.load(), BackgroundWriter::kBuffersInFlight + 1);
  std::string expected;
  for (std::size_t i = 0; i < kBuffers; ++i) expected += Buffer(i);
  std::string received;
  std::thread reader([&] { received = pipe.ReadAll(); });
  producer.join();
  pipe.CloseWriteEnd();
  reader.join();
  EXPECT_EQ(handed_over.load(), kBuffers);
  EXPECT_TRUE(received == expected)
      << received.size() << " bytes received, " << expected.size() << " expected";
}

TEST(BackgroundWriterTest, TheDestructorWritesEverythingHandedOver) {
  Pipe pipe;
  std::string received;
  std::thread reader([&] { received = pipe.ReadAll(); });
  {
    BackgroundWriter writer(pipe.write_end());
    writer.HandOver("one ");
    writer.HandOver("two");
  }
  pipe.CloseWriteEnd();
  reader.join();
  EXPECT_EQ(received, "one two");
}

TEST(BackgroundWriterTest, TheFirstFailureIsKept) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  {
    BackgroundWriter writer(full);
    EXPECT_EQ(writer.Error(), 0);
    writer.HandOver("lost");
    writer.HandOver("and more");
    EXPECT_EQ(writer.Finish(), ENOSPC);
    EXPECT_EQ(writer.Error(), ENOSPC);
  }
  ::close(full);
}

// The writing thread must leave every signal to the thread that asks for a stop: a Ctrl+C
// taken by the writer would interrupt nothing that checks it.
TEST(BackgroundWriterTest, TheThreadTakesNoSignal) {
  Pipe pipe;
  BackgroundWriter writer(pipe.write_end());
  int writers = 0;
  for (int attempt = 0; attempt < 100 && writers == 0; ++attempt) {
    std::this_thread::sleep_for(10ms);  // the thread names itself when it starts
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      std::getline(comm, name);
      if (name != BackgroundWriter::kThreadName) continue;
      ++writers;
      std::ifstream status(task.path() / "status");
      std::string line;
      while (std::getline(status, line)) {
        if (line.rfind("SigBlk:", 0) != 0) continue;
        const std::uint64_t blocked = std::stoull(line.substr(7), nullptr, 16);
        for (int signal = 1; signal < 32; ++signal) {
          if (signal == SIGKILL || signal == SIGSTOP) continue;  // never blocked
          EXPECT_NE(blocked & (std::uint64_t{1} << (signal - 1)), 0u) << "signal " << signal;
        }
      }
    }
  }
  EXPECT_EQ(writers, 1);
}

}  // namespace
}  // namespace velmorin::platform
