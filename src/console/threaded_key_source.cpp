#include "console/threaded_key_source.h"

#include <thread>
#include <utility>

namespace velmorin::console {

ThreadedKeySource::ThreadedKeySource(BlockingRead read) {
  std::thread(&ThreadedKeySource::ReadAll, shared_, std::move(read)).detach();
}

ThreadedKeySource::~ThreadedKeySource() {
  const std::lock_guard lock(shared_->mutex);
  shared_->abandoned = true;
  shared_->changed.notify_all();
}

InputChunk ThreadedKeySource::Read(std::chrono::milliseconds wait) {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait_for(lock, wait,
                            [this] { return !shared_->bytes.empty() || shared_->ended; });
  if (!shared_->bytes.empty()) {
    InputChunk chunk{InputStatus::kBytes, std::exchange(shared_->bytes, {})};
    shared_->changed.notify_all();
    return chunk;
  }
  return {shared_->ended ? InputStatus::kEnded : InputStatus::kTimeout, {}};
}

void ThreadedKeySource::ReadAll(const std::shared_ptr<Shared>& shared, const BlockingRead& read) {
  for (;;) {
    std::string bytes = read();
    std::unique_lock lock(shared->mutex);
    if (bytes.empty()) {
      shared->ended = true;
      shared->changed.notify_all();
      return;
    }
    shared->changed.wait(lock, [&] {
      return shared->bytes.size() < kReadAhead || shared->abandoned;
    });
    if (shared->abandoned) return;
    shared->bytes += bytes;
    shared->changed.notify_all();
  }
}

}  // namespace velmorin::console
