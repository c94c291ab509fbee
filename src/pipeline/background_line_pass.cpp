/*
 * Hands pieces of steps to a worker that runs the wrapped pass on them, and rethrows the worker's
 * failure on the calling thread.
 */
#include "pipeline/background_line_pass.h"

#include <exception>
#include <utility>

namespace velmorin::pipeline {

BackgroundLinePass::BackgroundLinePass(engine::StepSink& pass, Executor& executor)
    : pass_(pass),
      worker_(executor.StartHandOver(kThreadName, kPiecesInFlight, [this](std::string& steps) {
        steps = pass_.Take(std::move(steps));
      })) {}

std::string BackgroundLinePass::Take(std::string steps) {
  RethrowFailure();
  return worker_->HandOver(std::move(steps));
}

// Waiting comes first: checked earlier, a failure in the last pieces could be missed.
void BackgroundLinePass::Drain() {
  worker_->Wait();
  RethrowFailure();
}

void BackgroundLinePass::RethrowFailure() {
  if (const std::exception_ptr failure = worker_->Failure()) std::rethrow_exception(failure);
}

}  // namespace velmorin::pipeline
