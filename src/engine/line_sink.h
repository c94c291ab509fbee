#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace velmorin::engine {

// Where the engine writes the text file. Lines come as blocks of whole lines, each with its
// CR LF (WriteLines); a line too long for a block comes as any number of Write calls followed
// by one EndLine, which adds CR LF. All may throw when the bytes cannot be stored; the engine
// lets the exception pass.
// Thrown by the engine for a line that no file can hold, after the lines before it have gone to
// the sink: it ends the conversion as a full disk does.
class LineTooLong : public std::length_error {
 public:
  LineTooLong() : std::length_error("a line longer than any file can hold") {}
};

class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  virtual void EndLine() = 0;
  // One or more lines, each ended by CR LF (a line holds no CR or LF of its own). Unless a
  // sink takes the block as it is, the lines are handed over one by one as above.
  virtual void WriteLines(std::string_view lines) {
    for (std::size_t end; (end = lines.find("\r\n")) != std::string_view::npos;) {
      Write(lines.substr(0, end));
      EndLine();
      lines.remove_prefix(end + 2);
    }
  }
};

}  // namespace velmorin::engine
