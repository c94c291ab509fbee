/*
 * Checks that a writer delivers a long text whole despite short writes, signals and a full
 * non-blocking pipe, and that it returns when the reader is gone. The first two tests share a
 * helper that runs a late-starting reader and the writer on threads of their own.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "console/fd_writer.h"
#include "test_pipe.h"

namespace velmorin::console {
namespace {

using std::chrono::milliseconds;
using testing::TestPipe;

// More than a pipe holds, so writes come back short or would block.
std::string LongText() {
  std::string text;
  // The period of 73 has no factor in common with power-of-two block sizes, so a lost or repeated
  // block shows up in the comparison.
  for (int i = 0; i < 300000; ++i) text.push_back(static_cast<char>('0' + i % 73));
  return text;
}

// Reads the pipe slowly on a thread until the writer closes it.
std::string WriteAndCollect(TestPipe& pipe, const std::string& text, bool interrupt_writer) {
  std::string received;
  std::thread reader([&] {
    // The delay lets the writer fill the pipe before anything is taken out.
    std::this_thread::sleep_for(milliseconds(20));
    received = pipe.ReadAll();
  });
  std::atomic<bool> done = false;
  std::thread writer([&] {
    FdWriter(pipe.WriteEnd()).Write(text);
    // ReadAll sees the end of the input only once the write end is closed.
    pipe.CloseWriteEnd();
    done = true;
  });
  while (interrupt_writer && !done) {
    pthread_kill(writer.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(milliseconds(1));
  }
  writer.join();
  reader.join();
  return received;
}

TEST(FdWriterTest, ShortWritesAndSignalsLoseNothing) {
  testing::InterruptingSignal signal(SIGUSR1);
  TestPipe pipe;
  const std::string text = LongText();
  EXPECT_EQ(WriteAndCollect(pipe, text, true), text);
}

TEST(FdWriterTest, NonBlockingDescriptorWaitsForRoom) {
  TestPipe pipe;
  ASSERT_EQ(fcntl(pipe.WriteEnd(), F_SETFL, O_NONBLOCK), 0);
  const std::string text = LongText();
  EXPECT_EQ(WriteAndCollect(pipe, text, false), text);
}

TEST(FdWriterTest, ReaderThatWentAwayEndsTheOutput) {
  struct sigaction ignore = {};
  struct sigaction previous = {};
  // With SIGPIPE ignored, writing to a pipe without a reader fails with an error instead of ending
  // the process.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  TestPipe pipe;
  pipe.CloseReadEnd();
  FdWriter writer(pipe.WriteEnd());
  writer.Write("lost\n");
  writer.Write(LongText());  // returns rather than waiting for room that never comes
  sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
}  // namespace velmorin::console
