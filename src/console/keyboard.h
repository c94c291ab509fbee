#pragma once

#include <string>

namespace velmorin::console {

// The poll-key operation: keys as Console::PollKey returns them.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Empty when no key is ready; one byte for an ordinary key; 0 and the scan code for an
  // extended key. Waits a short while at most (well under a tenth of a second); Esc on every
  // call once the keyboard can give no more keys.
  virtual std::string PollKey() = 0;
};

}  // namespace velmorin::console
