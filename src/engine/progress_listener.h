#pragma once

#include <cstdint>

namespace velmorin::engine {

// Told how many bytes of the input remain after a byte has been handled.
class ProgressListener {
 public:
  virtual ~ProgressListener() = default;
  // Called after the byte that left `remaining` bytes unread. Returns the remaining count at
  // which it wants to be told next; the loop skips the bytes in between, so a listener that
  // shows a percentage asks only where the percentage changes. A value not below `remaining`
  // means "after the next byte". May throw to end the conversion.
  virtual std::uint64_t OnProgress(std::uint64_t remaining) = 0;
};

}  // namespace velmorin::engine
