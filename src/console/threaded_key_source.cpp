/*
 * Turns a read that can only block into one with a time limit: ReadAll loops on a worker thread
 * and fills a shared buffer, which Read empties. One mutex guards that state. The worker holds its
 * own copies of the shared pointer and the read, so a detached thread can outlive the source.
 */
#include "console/threaded_key_source.h"

#include <utility>

namespace velmorin::console {

// The system's stack size: the read is the system's code.
ThreadedKeySource::ThreadedKeySource(BlockingRead read)
    : read_(std::move(read)),
      thread_(platform::StartWorkerThread(
          [shared = shared_, read = read_] { ReadAll(shared, read); }, 0)) {}

ThreadedKeySource::~ThreadedKeySource() {
  bool blocked = false;
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->abandoned = true;
    // Taken under the lock that sets abandoned: if false, the thread sees abandoned before it
    // reads again, so the join ends.
    blocked = shared_->reading;
    shared_->changed.notify_all();
  }
  if (blocked) {
    thread_.Detach();
  } else {
    thread_.Join();
  }
}

InputChunk ThreadedKeySource::Read(std::chrono::milliseconds wait) {
  if (!thread_.Running()) return ReadHere();
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait_for(lock, wait,
                            [this] { return !shared_->bytes.empty() || shared_->ended; });
  // Checked before ended, so bytes still buffered when the input ended come first.
  if (!shared_->bytes.empty()) {
    InputChunk chunk{InputStatus::kBytes, std::exchange(shared_->bytes, {})};
    shared_->changed.notify_all();
    return chunk;
  }
  return {shared_->ended ? InputStatus::kEnded : InputStatus::kTimeout, {}};
}

InputChunk ThreadedKeySource::ReadHere() {
  if (shared_->ended) return {InputStatus::kEnded, {}};
  std::string bytes = read_();
  if (bytes.empty()) {
    shared_->ended = true;
    return {InputStatus::kEnded, {}};
  }
  return {InputStatus::kBytes, std::move(bytes)};
}

void ThreadedKeySource::ReadAll(const std::shared_ptr<Shared>& shared, const BlockingRead& read) {
  for (;;) {
    {
      const std::lock_guard lock(shared->mutex);
      if (shared->abandoned) return;
      shared->reading = true;
    }
    // Called without the lock, so that Read can time out meanwhile.
    std::string bytes = read();
    std::unique_lock lock(shared->mutex);
    shared->reading = false;
    if (bytes.empty()) {
      shared->ended = true;
      shared->changed.notify_all();
      return;
    }
    // With 65536 bytes or more buffered, the new ones wait here until Read empties the buffer.
    shared->changed.wait(lock,
                         [&] { return shared->bytes.size() < kReadAhead || shared->abandoned; });
    if (shared->abandoned) return;
    shared->bytes += bytes;
    shared->changed.notify_all();
  }
}

}  // namespace velmorin::console
