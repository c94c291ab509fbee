/*
 * Passes buffers through one thread, or works on them in the caller when none is running. A buffer
 * goes from queued_ to the thread and then to spare_, where a later HandOver picks up its room.
 * One mutex guards this state, and one condition variable wakes both sides, so each wait tests its
 * own condition.
 */
#include "platform/background_worker.h"

#include <utility>

#include "platform/worker_thread.h"

namespace velmorin::platform {

// A limit of 0 becomes 1, since HandOver's wait for a count below 0 would never end.
BackgroundWorker::BackgroundWorker(const char* thread_name, std::size_t in_flight, Work work)
    : in_flight_(in_flight > 0 ? in_flight : 1), work_(std::move(work)) {
  thread_ = StartWorkerThread([this, thread_name] { Run(thread_name); }, kConversionStack);
}

BackgroundWorker::~BackgroundWorker() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, so the thread cannot miss it between testing its condition and
    // sleeping.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.Join();
}

std::string BackgroundWorker::HandOver(std::string buffer) {
  if (!Threaded()) {
    DoHere(buffer);
    return buffer;
  }
  std::unique_lock lock(mutex_);
  // The buffer in work counts too: with a limit of 3, two queued and one in work block.
  changed_.wait(lock, [this] { return queued_.size() + (working_ ? 1 : 0) < in_flight_; });
  queued_.push_back(std::move(buffer));
  std::string next;
  if (!spare_.empty()) {
    next = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  changed_.notify_all();
  return next;
}

void BackgroundWorker::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_.empty() && !working_; });
}

std::exception_ptr BackgroundWorker::Failure() {
  const std::lock_guard lock(mutex_);
  return failure_;
}

void BackgroundWorker::DoHere(std::string& buffer) {
  if (Failure() != nullptr) return;
  try {
    work_(buffer);
  } catch (...) {
    const std::lock_guard lock(mutex_);
    failure_ = std::current_exception();
  }
}

void BackgroundWorker::Run(const char* thread_name) {
  NameThisThread(thread_name);
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queued_.empty() || stopping_; });
    if (queued_.empty()) return;  // stopping, and everything is done
    std::string buffer = std::move(queued_.front());
    queued_.pop_front();
    // Set before the mutex is released, or Wait could see an empty queue and return mid-work.
    working_ = true;
    const bool work = failure_ == nullptr;
    lock.unlock();
    std::exception_ptr failure;
    if (work) {
      try {
        work_(buffer);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    lock.lock();
    if (failure_ == nullptr) failure_ = failure;
    working_ = false;
    spare_.push_back(std::move(buffer));
    changed_.notify_all();
  }
}

}  // namespace velmorin::platform
