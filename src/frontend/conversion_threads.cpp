/*
 * Supplies the pipeline's Executor with threads from the platform layer. Both start methods wrap a
 * platform object in a small adapter and hand it over as a unique_ptr, so the holder of that
 * pointer decides how long the worker object exists. A plain thread that does not start comes back
 * as nullptr.
 */
#include "frontend/conversion_threads.h"

#include <utility>

#include "platform/background_worker.h"
#include "platform/usable_cores.h"
#include "platform/worker_thread.h"

namespace velmorin::frontend {
namespace {

class StartedThread : public pipeline::Executor::Thread {
 public:
  explicit StartedThread(platform::WorkerThread thread) : thread_(std::move(thread)) {}

 private:
  platform::WorkerThread thread_;  // joined as it goes
};

class BackgroundHandOver : public pipeline::Executor::HandOverWorker {
 public:
  BackgroundHandOver(const char* name, std::size_t in_flight, pipeline::Executor::Work work)
      : worker_(name, in_flight, std::move(work)) {}
  std::string HandOver(std::string buffer) override { return worker_.HandOver(std::move(buffer)); }
  void Wait() override { worker_.Wait(); }
  std::exception_ptr Failure() override { return worker_.Failure(); }

 private:
  platform::BackgroundWorker worker_;
};

}  // namespace

unsigned ConversionThreads::UsableCores() {
  return platform::UsableCores();
}

std::unique_ptr<pipeline::Executor::Thread> ConversionThreads::Start(const char* name,
                                                                     std::function<void()> run) {
  platform::WorkerThread thread = platform::StartWorkerThread(
      [name, run = std::move(run)] {
        // Runs on the new thread. The closure holds only the pointer, so the characters of the
        // name must stay valid until this call has read them.
        platform::NameThisThread(name);
        run();
      },
      platform::kConversionStack);
  if (!thread.Running()) return nullptr;
  return std::make_unique<StartedThread>(std::move(thread));
}

std::unique_ptr<pipeline::Executor::HandOverWorker> ConversionThreads::StartHandOver(
    const char* name, std::size_t in_flight, Work work) {
  return std::make_unique<BackgroundHandOver>(name, in_flight, std::move(work));
}

}  // namespace velmorin::frontend
