#include "platform/background_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "thread_start_limit.h"

namespace velmorin::platform {
namespace {

using namespace std::chrono_literals;

// The work is done in the order handed over, never with more than the buffers in flight
// waiting, and Wait returns only when all of it is done.
TEST(BackgroundWorkerTest, DoesTheWorkInOrderWithFewWaiting) {
  std::vector<std::string> done;
  std::atomic<bool> go = false;
  BackgroundWorker worker("test worker", 2, [&](std::string& buffer) {
    while (!go) std::this_thread::sleep_for(1ms);
    done.push_back(buffer);
  });
  std::atomic<int> handed_over = 0;
  std::thread producer([&] {
    for (int i = 0; i < 10; ++i) {
      worker.HandOver(std::to_string(i));
      ++handed_over;
    }
    worker.Wait();
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_LE(handed_over.load(), 3);  // two waiting, and the one whose return waits for room
  go = true;
  producer.join();
  EXPECT_EQ(done, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

// What the first failed piece of work threw is kept for the caller, and the work for every
// later buffer is skipped; the destructor still takes every buffer off the queue.
TEST(BackgroundWorkerTest, KeepsTheFirstFailureAndSkipsTheRest) {
  std::vector<std::string> done;
  {
    BackgroundWorker worker("test worker", 3, [&](std::string& buffer) {
      if (buffer == "bad") throw std::runtime_error("first");
      if (buffer == "worse") throw std::logic_error("second");
      done.push_back(buffer);
    });
    EXPECT_EQ(worker.Failure(), nullptr);
    worker.HandOver("one");
    worker.HandOver("bad");
    worker.HandOver("worse");
    worker.HandOver("two");
    worker.Wait();
    const std::exception_ptr failure = worker.Failure();
    ASSERT_NE(failure, nullptr);
    EXPECT_THROW(std::rethrow_exception(failure), std::runtime_error);
    worker.HandOver("three");
  }
  EXPECT_EQ(done, std::vector<std::string>{"one"});
}

// Handed-over work still waiting when the worker goes is done before its thread stops, and
// the room of finished buffers comes back as the work left it.
TEST(BackgroundWorkerTest, TheDestructorDoesTheWorkWaiting) {
  std::vector<std::string> done;
  {
    BackgroundWorker worker("test worker", 4, [&](std::string& buffer) {
      std::this_thread::sleep_for(5ms);
      done.push_back(buffer);
      buffer = "used";
    });
    EXPECT_TRUE(worker.HandOver("a").empty());
    worker.HandOver("b");
    worker.HandOver("c");
    worker.Wait();
    EXPECT_EQ(worker.HandOver("d"), "used");
  }
  EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c", "d"}));
}

// When the system gives no thread, each piece of work is done in HandOver, on the caller's
// thread, with the same results: in order, the first failure kept, the rest skipped.
TEST(BackgroundWorkerTest, WithoutThreadsTheWorkIsDoneAtTheHandOver) {
  if (!testing::ThreadStartLimit::Available()) GTEST_SKIP() << "needs failing_thread_start";
  const testing::ThreadStartLimit no_threads(0);
  std::vector<std::string> done;
  const std::thread::id caller = std::this_thread::get_id();
  BackgroundWorker worker("test worker", 2, [&](std::string& buffer) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    if (buffer == "bad") throw std::runtime_error("first");
    done.push_back(buffer);
    buffer = "used";
  });
  EXPECT_FALSE(worker.Threaded());
  EXPECT_EQ(worker.HandOver("one"), "used");
  EXPECT_EQ(done, std::vector<std::string>{"one"});
  worker.HandOver("two");
  worker.HandOver("bad");
  worker.HandOver("three");
  worker.Wait();
  EXPECT_EQ(done, (std::vector<std::string>{"one", "two"}));
  ASSERT_NE(worker.Failure(), nullptr);
  EXPECT_THROW(std::rethrow_exception(worker.Failure()), std::runtime_error);
}

}  // namespace
}  // namespace velmorin::platform
