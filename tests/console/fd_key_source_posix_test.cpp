/*
 * Checks what a key source reports for bytes, an idle wait, the end of the input, a bad descriptor
 * and a signal. Pipes serve for most of this, but the meaning of an empty read depends on the
 * terminal mode, so that test opens a pseudo-terminal. The signal test reads on a second thread
 * and signals it until the read returns.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "console/fd_key_source.h"
#include "console/raw_mode_posix.h"
#include "test_pipe.h"

namespace velmorin::console {
namespace {

using std::chrono::milliseconds;
using testing::TestPipe;

TEST(FdKeySourceTest, ReadsWhatArrivesAndTimesOutWhenIdle) {
  TestPipe pipe;
  FdKeySource source(pipe.ReadEnd());
  EXPECT_EQ(source.Read(milliseconds(10)).status, InputStatus::kTimeout);
  pipe.Send("ab\x1b");
  const InputChunk chunk = source.Read(milliseconds(10));
  EXPECT_EQ(chunk.status, InputStatus::kBytes);
  EXPECT_EQ(chunk.bytes, "ab\x1b");
  EXPECT_EQ(source.Read(milliseconds(10)).status, InputStatus::kTimeout);
}

TEST(FdKeySourceTest, LongInputArrivesWholeOverSeveralReads) {
  TestPipe pipe;
  std::string sent;
  for (int i = 0; i < 3000; ++i) sent.push_back(static_cast<char>('a' + i % 26));
  // The 3000 bytes fit in a Linux pipe's buffer, so sending them does not block although nobody
  // reads yet.
  pipe.Send(sent);
  // With the writer gone, the loop below stops at the end of the input rather than at a timeout.
  pipe.CloseWriteEnd();
  FdKeySource source(pipe.ReadEnd());
  std::string received;
  for (InputChunk chunk = source.Read(milliseconds(10)); chunk.status == InputStatus::kBytes;
       chunk = source.Read(milliseconds(10))) {
    received += chunk.bytes;
  }
  EXPECT_EQ(received, sent);
}

TEST(FdKeySourceTest, EndOfInputAndBadDescriptorsEnd) {
  TestPipe pipe;
  pipe.CloseWriteEnd();
  FdKeySource ended(pipe.ReadEnd());
  EXPECT_EQ(ended.Read(milliseconds(10)).status, InputStatus::kEnded);
  // Asked again, as the end must last and not be reported just once.
  EXPECT_EQ(ended.Read(milliseconds(10)).status, InputStatus::kEnded);

  // The number is kept from before the close, so the source gets a descriptor that was valid and
  // no longer is.
  const int closed_fd = pipe.ReadEnd();
  pipe.CloseReadEnd();
  EXPECT_EQ(FdKeySource(closed_fd).Read(milliseconds(10)).status, InputStatus::kEnded);
  EXPECT_EQ(FdKeySource(-1).Read(milliseconds(10)).status, InputStatus::kEnded);
}

// A read of nothing is the end of the input, except on a terminal in raw mode, where Ctrl+C or
// Ctrl+\ flushed the keys that the poll had seen: the questions must go on, not take it as Esc.
TEST(FdKeySourceTest, AnEmptyReadEndsTheInputButOnARawTerminal) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  TestPipe ended_pipe;
  ended_pipe.CloseWriteEnd();
  const int null_device = open("/dev/null", O_RDONLY | O_CLOEXEC);
  struct Row {
    const char* name;
    int fd;
    bool raw;
    bool ends;
  } const rows[] = {
      {"a raw terminal", slave, true, false},
      {"a terminal in line mode (Ctrl+D)", slave, false, true},
      {"a pipe whose writer closed", ended_pipe.ReadEnd(), false, true},
      {"an empty file", null_device, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Ends with its row: the next one uses the same slave and needs it back in line mode.
    std::optional<RawModeGuard> guard;
    if (row.raw) guard.emplace(row.fd, RawModeGuard::kNoScreen);
    EXPECT_EQ(EmptyReadEnds(row.fd), row.ends);
  }
  {
    SCOPED_TRACE("a raw terminal that hung up");
    RawModeGuard guard(slave, RawModeGuard::kNoScreen);
    // Closing the master hangs up the slave, so the empty read is a real end even in raw mode.
    close(master);
    EXPECT_TRUE(EmptyReadEnds(slave));
  }
  close(slave);
  close(null_device);
}

TEST(FdKeySourceTest, SignalInterruptsTheWait) {
  // In place before the first signal is sent, since SIGUSR1 without a handler ends the whole
  // process.
  testing::InterruptingSignal signal(SIGUSR1);
  TestPipe pipe;
  FdKeySource source(pipe.ReadEnd());
  std::atomic<bool> done = false;
  InputStatus status = InputStatus::kBytes;
  std::thread reader([&] {
    // Long enough that only the signal can end it in a passing run.
    status = source.Read(milliseconds(20000)).status;
    done = true;
  });
  // Repeated, as the first signal may come before the reader waits.
  while (!done) {
    // The thread is joined only after this loop, so its handle stays valid even if the read has
    // just returned.
    pthread_kill(reader.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(milliseconds(5));
  }
  reader.join();
  EXPECT_EQ(status, InputStatus::kInterrupted);
}

}  // namespace
}  // namespace velmorin::console
