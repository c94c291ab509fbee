#pragma once

#include <string_view>

namespace velmorin::engine {

// Where the engine writes the text file. A line is any number of Write calls followed by one
// EndLine, which adds CR LF. Both may throw when the bytes cannot be stored; the engine lets
// the exception pass.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  virtual void EndLine() = 0;
};

}  // namespace velmorin::engine
