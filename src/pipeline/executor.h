#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace velmorin::pipeline {

// What the caller gives the conversion of the system: threads, and how many processors they
// may use. The pipeline starts no thread of its own, so that it stays free of the platform; a
// thread the system does not give means less work side by side, never a failure.
class Executor {
 public:
  // A thread doing one piece of work, joined when destroyed.
  class Thread {
   public:
    virtual ~Thread() = default;
  };

  // Does a piece of work for each buffer handed over, in order, on a thread of its own; with
  // no thread, in HandOver on the caller's. After the first piece of work that throws, the rest
  // is skipped.
  class HandOverWorker {
   public:
    virtual ~HandOverWorker() = default;
    // Queues `buffer` (waiting while too many are); returns the room of one done, or an empty
    // buffer.
    virtual std::string HandOver(std::string buffer) = 0;
    // Waits until the work for everything handed over is done.
    virtual void Wait() = 0;
    // What the first failed piece of work threw, or null; does not wait.
    virtual std::exception_ptr Failure() = 0;
  };
  using Work = std::function<void(std::string& buffer)>;

  virtual ~Executor() = default;

  // The processors this conversion may use; at least 1.
  virtual unsigned UsableCores() = 0;
  // Starts `run`, which must not throw, on a thread named `name` (at most 15 bytes); null when
  // the system gives none.
  virtual std::unique_ptr<Thread> Start(const char* name, std::function<void()> run) = 0;
  // A worker with at most `in_flight` buffers waiting; never null.
  virtual std::unique_ptr<HandOverWorker> StartHandOver(const char* name, std::size_t in_flight,
                                                        Work work) = 0;
};

}  // namespace velmorin::pipeline
