#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/worker_thread.h"

namespace velmorin::platform {

// Does a piece of work for each buffer handed over, in the order they are handed over, on a
// thread of its own that takes no signal: Ctrl+C, SIGTERM and SIGHUP must reach the thread
// that asks the questions and checks for a stop. At most `in_flight` buffers wait at once; a
// caller that hands them over faster waits for one to be done. After the first piece of work
// that throws, the rest is skipped: what follows a gap would be worse than nothing. When the
// system gives no thread, each piece of work is done in HandOver instead, on the caller's.
class BackgroundWorker {
 public:
  // The work for one buffer; it may change the buffer, whose room is reused.
  using Work = std::function<void(std::string& buffer)>;

  // `thread_name`, at most 15 bytes, is the name the thread shows to ps, top and debuggers.
  BackgroundWorker(const char* thread_name, std::size_t in_flight, Work work);
  // Does the work for whatever was handed over, then stops the thread.
  ~BackgroundWorker();
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  // Queues `buffer`; returns the room of a buffer already done (as the work left it), or an
  // empty buffer.
  std::string HandOver(std::string buffer);
  // Whether the work is done on a thread of its own.
  bool Threaded() const { return thread_.Running(); }
  // Waits until the work for everything handed over is done.
  void Wait();
  // What the first failed piece of work threw, or null; does not wait.
  std::exception_ptr Failure();

 private:
  void Run(const char* thread_name);
  void DoHere(std::string& buffer);

  const std::size_t in_flight_;
  const Work work_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> queued_;  // handed over, not yet done
  std::vector<std::string> spare_;  // done, their room kept for reuse
  bool working_ = false;            // the thread holds a buffer outside the queue
  bool stopping_ = false;
  std::exception_ptr failure_;
  WorkerThread thread_;  // last: starts when everything above is ready
};

}  // namespace velmorin::platform
