#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace velmorin::platform {

// A thread started for a piece of the program's work, joined when it is destroyed. It may
// hold no thread: the system gives none under a process limit, or without room for its
// stack, and the program then does that work itself, or goes without it.
class WorkerThread {
 public:
  WorkerThread() noexcept;
  ~WorkerThread();
  WorkerThread(WorkerThread&& other) noexcept;
  WorkerThread& operator=(WorkerThread&& other) noexcept;

  bool Running() const { return thread_ != nullptr; }
  // Waits for the thread to end; nothing when there is none.
  void Join() noexcept;
  // Leaves the thread to end with the process (one stuck in a call that never returns).
  void Detach() noexcept;

  struct Thread;

 private:
  friend WorkerThread StartWorkerThread(std::function<void()> run, std::size_t stack_size);
  explicit WorkerThread(std::unique_ptr<Thread> thread) noexcept;

  std::unique_ptr<Thread> thread_;
};

// Stack enough for the threads of the conversion (the slices, the line pass, the text writer),
// with room to spare: the deepest touched 32 KiB of it on 6 and 8 MB pages under
// AddressSanitizer, 28 KiB without. The system's default (8 MB on Linux) for each of 15
// threads would take much of the address space of a limited process.
inline constexpr std::size_t kConversionStack = std::size_t{512} << 10;

// Starts `run` on a new thread that takes no signal: Ctrl+C, SIGTERM and SIGHUP must reach the
// thread that asks the questions and checks for a stop. (On Windows the console's break events
// arrive on a thread of their own anyway.) `stack_size` 0 is the system's default, for code
// that is not the program's own (a sound library's). `run` must not throw. Holds no thread when
// none can be started; never throws.
WorkerThread StartWorkerThread(std::function<void()> run, std::size_t stack_size);

// Gives the calling thread the name that ps, top and debuggers show; at most 15 bytes.
void NameThisThread(const char* name);

}  // namespace velmorin::platform
