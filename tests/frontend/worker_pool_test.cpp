#include "frontend/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>

namespace velmorin::frontend {
namespace {

// A starter that gives `available` threads and then none, as the system does.
ThreadStarter Giving(int available) {
  return [available](std::function<void()> run) mutable {
    if (available-- <= 0) return platform::WorkerThread{};
    return platform::StartWorkerThread(std::move(run), platform::kConversionStack);
  };
}

TEST(WorkerPoolTest, AThreadThatCannotStartMeansOneFewer) {
  const struct {
    const char* name;
    unsigned wanted;
    int available;
    unsigned ran;
  } rows[] = {
      {"all start", 4, 10, 4},
      {"two of three start", 4, 2, 3},
      {"none starts: this thread alone", 8, 0, 1},
      {"one wanted", 1, 0, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The work is shared out as the pool does it: every item is done once, however many
    // threads take part.
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    const auto work = [&] {
      while (next.fetch_add(1) < 1000) done.fetch_add(1);
    };
    EXPECT_EQ(RunOnThreads(row.wanted, work, Giving(row.available)), row.ran);
    EXPECT_EQ(done.load(), 1000);
  }
}

}  // namespace
}  // namespace velmorin::frontend
