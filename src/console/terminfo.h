#pragma once

#include <string>

namespace velmorin::console {

// The terminfo description of a terminal, read through the system's library, its strings
// expanded as they are sent (padding left out: the program knows no line speed).
class Terminfo {
 public:
  // The description of `term` for the terminal on `fd`; Loaded() is false when it has none.
  Terminfo(const char* term, int fd);
  ~Terminfo();
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;

  bool Loaded() const { return loaded_; }
  // The string capability `name` ("cr", "hpa"); empty when the description lacks it.
  std::string String(const char* name) const;
  // Capability `name` with its one parameter `value`; empty when the description lacks it.
  std::string WithParameter(const char* name, int value) const;

 private:
  bool loaded_ = false;
};

}  // namespace velmorin::console
