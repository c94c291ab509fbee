#pragma once

namespace velmorin::console {

// The terminal's input mode, held by the terminal console for its lifetime.
class TerminalMode {
 public:
  virtual ~TerminalMode() = default;
  // True once after the program was stopped and continued (Ctrl+Z, then fg): others may have
  // written to the screen meanwhile.
  virtual bool TakeResumed() = 0;
};

}  // namespace velmorin::console
