#pragma once

#include <stdexcept>
#include <string>

namespace velmorin::platform {

// A file operation that failed. The message is for diagnosis only; what the user is told is
// chosen by where in the run the operation stands.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A write to a pipe or FIFO whose reader has gone: not a fault of the output, only the end of
// the reading.
class BrokenPipe : public FileError {
 public:
  using FileError::FileError;
};

}  // namespace velmorin::platform
