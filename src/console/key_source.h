#pragma once

#include <chrono>
#include <string>

namespace velmorin::console {

// What one wait for keyboard input brought.
enum class InputStatus {
  kBytes,        // bytes arrived
  kTimeout,      // nothing arrived within the wait
  kInterrupted,  // a signal cut the wait short
  kEnded,        // the input has ended or failed for good
};

struct InputChunk {
  InputStatus status = InputStatus::kTimeout;
  std::string bytes;  // only for kBytes; never empty then
};

// The raw bytes of key presses.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits at most `wait` for input and returns what has arrived, a bounded amount at a time.
  virtual InputChunk Read(std::chrono::milliseconds wait) = 0;
};

}  // namespace velmorin::console
