#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "console/key_source.h"
#include "platform/worker_thread.h"

namespace velmorin::console {

// Key bytes from a read that can only block (a pipe on Windows, where Wine cannot peek into
// one): a thread of its own reads, and Read waits for what it brought at most as long as it
// is asked to. The thread reads ahead no more than kReadAhead bytes.
//
// The thread is joined at the end unless it waits in the read, which only the end of the
// process can end: a thread that is still running its own end when the process ends can
// leave the runtime's exit spinning for ever (seen with MinGW's threads under Wine).
//
// When the system gives no thread, Read reads here, waiting for the bytes however long.
class ThreadedKeySource final : public KeySource {
 public:
  static constexpr std::size_t kReadAhead = std::size_t{64} << 10;

  // Blocks until bytes arrive and returns them; empty once the input has ended.
  using BlockingRead = std::function<std::string()>;

  explicit ThreadedKeySource(BlockingRead read);
  // A read that still blocks is left to end with the process; nothing it brings is used.
  // Otherwise the thread is joined.
  ~ThreadedKeySource() override;
  ThreadedKeySource(const ThreadedKeySource&) = delete;
  ThreadedKeySource& operator=(const ThreadedKeySource&) = delete;

  InputChunk Read(std::chrono::milliseconds wait) override;

 private:
  // Shared with the reading thread, which may outlive the source.
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::string bytes;
    bool reading = false;  // the thread waits in the read
    bool ended = false;
    bool abandoned = false;
  };

  static void ReadAll(const std::shared_ptr<Shared>& shared, const BlockingRead& read);

  InputChunk ReadHere();

  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  const BlockingRead read_;
  platform::WorkerThread thread_;
};

}  // namespace velmorin::console
