#pragma once

#include <cstddef>
#include <span>

namespace velmorin::engine {

// Where the engine reads the HTML file from, a buffer at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills the front of `buffer` and returns how many bytes it holds; 0 only at the end of the
  // input. May throw when the input cannot be read.
  virtual std::size_t Read(std::span<char> buffer) = 0;
};

}  // namespace velmorin::engine
