#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/step_sink.h"
#include "pipeline/executor.h"

namespace velmorin::pipeline {

// Builds and writes the lines on a thread of its own while the mark-up pass goes on through
// the HTML file: the two passes take about as long each. What the line pass throws (a failed
// write, a keyboard break noticed by the sink) is thrown again on the converting thread, at
// the next hand-over or at the end, and nothing after it is carried out. When the system gives
// no thread, the steps are carried out as they are handed over.
//
// The sink is written from the line pass's thread: it must never block for long, so a text
// file that is a pipe or a device is no place for this.
class BackgroundLinePass : public engine::StepSink {
 public:
  // After how many bytes of input the converter hands its steps over, and how many such
  // pieces may wait: enough to even out the two passes, little enough to stay in the cache.
  static constexpr std::size_t kHandoverInput = std::size_t{1} << 18;
  static constexpr std::size_t kPiecesInFlight = 3;
  static constexpr const char* kThreadName = "line builder";

  // `pass` carries out the steps handed to it (a LinePass or a UnicodeLinePass); it is used
  // on the thread of its own only, until Drain has returned or this object is gone.
  BackgroundLinePass(engine::StepSink& pass, Executor& executor);

  std::string Take(std::string steps) override;
  void Drain() override;

 private:
  void RethrowFailure();

  engine::StepSink& pass_;
  std::unique_ptr<Executor::HandOverWorker> worker_;
};

}  // namespace velmorin::pipeline
