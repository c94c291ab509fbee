#pragma once

#include "pipeline/executor.h"

namespace velmorin::frontend {

// The conversion's threads as the system gives them: started without signals (Ctrl+C must
// reach the thread that checks for a stop), with the conversion's stack, on the processors
// this process may use.
class ConversionThreads : public pipeline::Executor {
 public:
  unsigned UsableCores() override;
  std::unique_ptr<Thread> Start(const char* name, std::function<void()> run) override;
  std::unique_ptr<HandOverWorker> StartHandOver(const char* name, std::size_t in_flight,
                                                Work work) override;
};

}  // namespace velmorin::frontend
