#include "console/threaded_key_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "thread_start_limit.h"
namespace velmorin::console {
namespace {

using namespace std::chrono_literals;

// A blocking read fed by the test; an empty piece ends the input.
class Feed {
 public:
  void Give(std::string bytes) {
    const std::lock_guard lock(mutex_);
    pieces_.push_back(std::move(bytes));
    given_.notify_all();
  }
  std::string Take() {
    std::unique_lock lock(mutex_);
    given_.wait(lock, [this] { return !pieces_.empty(); });
    std::string bytes = std::move(pieces_.front());
    pieces_.pop_front();
    return bytes;
  }

 private:
  std::mutex mutex_;
  std::condition_variable given_;
  std::deque<std::string> pieces_;
};

// The reading thread keeps the feed alive, as it may outlive the source.
ThreadedKeySource::BlockingRead ReaderOf(const std::shared_ptr<Feed>& feed) {
  return [feed] { return feed->Take(); };
}

TEST(ThreadedKeySourceTest, WaitsNoLongerThanAskedAndGivesTheBytesInOrder) {
  const auto feed = std::make_shared<Feed>();
  ThreadedKeySource source(ReaderOf(feed));
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(source.Read(30ms).status, InputStatus::kTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 25ms);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
  feed->Give("ab");
  feed->Give("c");
  std::string bytes;
  while (bytes.size() < 3) {
    const InputChunk chunk = source.Read(1s);
    ASSERT_EQ(chunk.status, InputStatus::kBytes);
    bytes += chunk.bytes;
  }
  EXPECT_EQ(bytes, "abc");
  feed->Give("");
  EXPECT_EQ(source.Read(1s).status, InputStatus::kEnded);
  EXPECT_EQ(source.Read(1ms).status, InputStatus::kEnded);
}

// The source goes while its read still blocks: nothing may touch it afterwards.
TEST(ThreadedKeySourceTest, ASourceGoesWhileItsReadBlocks) {
  const auto feed = std::make_shared<Feed>();
  { ThreadedKeySource source(ReaderOf(feed)); }
  feed->Give("late");
  feed->Give("");
}

// With no thread to read, Read waits for the bytes itself, and tells the end.
TEST(ThreadedKeySourceTest, WithoutThreadsTheBytesAreReadHere) {
  if (!testing::ThreadStartLimit::Available()) GTEST_SKIP() << "needs failing_thread_start";
  const testing::ThreadStartLimit no_threads(0);
  const auto feed = std::make_shared<Feed>();
  feed->Give("ab");
  feed->Give("");
  ThreadedKeySource source(ReaderOf(feed));
  const InputChunk chunk = source.Read(1ms);
  EXPECT_EQ(chunk.status, InputStatus::kBytes);
  EXPECT_EQ(chunk.bytes, "ab");
  EXPECT_EQ(source.Read(1ms).status, InputStatus::kEnded);
  EXPECT_EQ(source.Read(1ms).status, InputStatus::kEnded);
}

}  // namespace
}  // namespace velmorin::console
