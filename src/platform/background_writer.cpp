#include "platform/background_writer.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

#include "platform/system_file.h"

namespace velmorin::platform {
namespace {

// The writing thread takes no signal: Ctrl+C, SIGTERM and SIGHUP must reach the thread that
// asks the questions and checks for a stop, and interrupt its waits.
class AllSignalsBlocked {
 public:
  AllSignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  AllSignalsBlocked(const AllSignalsBlocked&) = delete;
  AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

}  // namespace

BackgroundWriter::BackgroundWriter(int fd) : fd_(fd) {
  // The new thread starts with the signal mask of this one.
  const AllSignalsBlocked blocked;
  thread_ = std::thread(&BackgroundWriter::Run, this);
}

BackgroundWriter::~BackgroundWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::string BackgroundWriter::HandOver(std::string buffer) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_.size() + (writing_ ? 1 : 0) < kBuffersInFlight; });
  queued_.push_back(std::move(buffer));
  std::string next;
  if (!spare_.empty()) {
    next = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();
  changed_.notify_all();
  next.clear();
  return next;
}

int BackgroundWriter::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_.empty() && !writing_; });
  return error_;
}

int BackgroundWriter::Error() {
  const std::lock_guard lock(mutex_);
  return error_;
}

void BackgroundWriter::Run() {
  pthread_setname_np(pthread_self(), kThreadName);  // for ps, top and debuggers
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queued_.empty() || stopping_; });
    if (queued_.empty()) return;  // stopping, and everything is written
    std::string buffer = std::move(queued_.front());
    queued_.pop_front();
    writing_ = true;
    const bool write = error_ == 0;
    lock.unlock();
    // Every signal is blocked here, so no write is interrupted and ShouldRetry never asks.
    const int error = write ? WriteAll(fd_, buffer).error : 0;
    lock.lock();
    if (error_ == 0) error_ = error;
    writing_ = false;
    spare_.push_back(std::move(buffer));
    changed_.notify_all();
  }
}

}  // namespace velmorin::platform
