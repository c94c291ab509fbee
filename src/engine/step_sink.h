#pragma once

#include <string>

namespace velmorin::engine {

// Where the mark-up pass hands its line steps (see LineStep), piece after piece in the order
// of the input.
class StepSink {
 public:
  virtual ~StepSink() = default;
  // Takes the steps held by `steps` (all of its bytes) and returns a buffer to write the next
  // ones into, whose contents do not matter. May throw what carrying out steps threw.
  virtual std::string Take(std::string steps) = 0;
  // Returns when every step handed over is carried out, throwing what carrying them out threw.
  virtual void Drain() {}
};

}  // namespace velmorin::engine
