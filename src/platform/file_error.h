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

}  // namespace velmorin::platform
