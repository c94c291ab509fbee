#include "platform/worker_thread.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include "platform/thread_start.h"

// The threads of both systems are POSIX threads (MinGW's on Windows), which, unlike
// std::thread, take a stack size and tell a failed start without an exception.
namespace velmorin::platform {

struct WorkerThread::Thread {
  std::function<void()> run;
  pthread_t id{};
  // Set by the first of the two that are done with it: the thread, when `run` has returned,
  // and a Detach. The second frees it (after a Join, the joining WorkerThread does).
  std::atomic<bool> one_done{false};
};

namespace {

void* Begin(void* argument) noexcept {
  auto* const thread = static_cast<WorkerThread::Thread*>(argument);
  thread->run();
  if (thread->one_done.exchange(true)) delete thread;  // detached
  return nullptr;
}

}  // namespace

WorkerThread::WorkerThread() noexcept = default;

WorkerThread::WorkerThread(std::unique_ptr<Thread> thread) noexcept : thread_(std::move(thread)) {}

WorkerThread::~WorkerThread() {
  Join();
}

WorkerThread::WorkerThread(WorkerThread&& other) noexcept = default;

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
  if (this != &other) {
    Join();
    thread_ = std::move(other.thread_);
  }
  return *this;
}

void WorkerThread::Join() noexcept {
  if (!thread_) return;
  pthread_join(thread_->id, nullptr);
  thread_.reset();
}

void WorkerThread::Detach() noexcept {
  if (!thread_) return;
  pthread_detach(thread_->id);
  // The thread may still use what `run` holds: it frees it when it ends, unless it has ended.
  Thread* const thread = thread_.release();
  if (thread->one_done.exchange(true)) delete thread;
}

WorkerThread StartWorkerThread(std::function<void()> run, std::size_t stack_size) {
  std::unique_ptr<WorkerThread::Thread> thread;
  try {
    thread = std::make_unique<WorkerThread::Thread>();
    thread->run = std::move(run);
  } catch (const std::bad_alloc&) {
    return {};
  }
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return {};
  if (stack_size != 0) {
    pthread_attr_setstacksize(&attributes, std::max(stack_size, SmallestStack()));
  }
  const int error = CreateThreadWithoutSignals(&thread->id, &attributes, Begin, thread.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) return {};
  return WorkerThread(std::move(thread));
}

}  // namespace velmorin::platform
