#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace velmorin::platform {

// Files for the filter command line: a name reaches the system exactly as given (no case
// folding, no extension added, the system's own separators). Names are the system's bytes:
// as the shell gave them on POSIX, UTF-8 on Windows. Failures throw FileError whose message
// is the reason alone ("No such file or directory"); the caller puts the name before it.

// The program's arguments after its name, as the system gave them (on Windows the wide command
// line, split by the system's rules, in UTF-8).
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

// Whether `c` separates the directories of a name ("/"; on Windows "\" too).
bool IsPathSeparator(char c);

// A page read as it comes: a regular file (which may also be read at an offset), a FIFO, a
// device, or standard input. Directories are refused.
class PlainInput {
 public:
  // Opens `name`; standard input when `name` is empty.
  explicit PlainInput(std::string_view name);
  ~PlainInput();
  PlainInput(const PlainInput&) = delete;
  PlainInput& operator=(const PlainInput&) = delete;

  // Fills the front of `buffer`; 0 only at the end of the input.
  std::size_t Read(std::span<char> buffer);
  // Of a regular file only: the bytes from `offset` on, as far as the file goes; may be called
  // from several threads, on an input that Read does not read.
  std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer);
  // The length of a regular file; none for a pipe or a device, whose end is only found by
  // reading it.
  std::optional<std::uint64_t> Size() const { return size_; }
  std::optional<FileIdentity> Identity() const { return identity_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
  std::optional<std::uint64_t> size_;
  std::optional<FileIdentity> identity_;
};

// The identity of the file that `name` leads to (through any symbolic link); none when nothing
// is found under it. Empty `name`: standard input's.
std::optional<FileIdentity> PlainIdentityOf(std::string_view name);
// The identity of standard output when it is a regular file (a shell's ">>" onto a page).
std::optional<FileIdentity> StandardOutputIdentity();

enum class ExistingText : bool { kRefuse, kReplace };

// Opens `name` for the text and hands the descriptor to the OutputFile. A regular file that
// exists is emptied with kReplace and refused with kRefuse (the message says so); a device or a
// FIFO is written as it is.
int OpenPlainOutput(std::string_view name, ExistingText existing);
// Makes the directory `name` unless it is one already (its parent must exist).
void MakeDirectoryIfMissing(std::string_view name);

// A descriptor of its own for standard output, for an OutputFile to own and close.
int DuplicateStandardOutput();

}  // namespace velmorin::platform
