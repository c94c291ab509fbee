#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmorin::platform {

class BackgroundWriter;

// Files named as on DOS: names are byte strings as the system takes them; "\" and "/" both separate
// directories; a component that does not exist as spelled matches an entry that differs only
// in ASCII case (exact spelling first, then the byte-wise smallest variant). A file that is
// created takes the name as given. Every operation throws FileError when it fails. On Windows
// these rules are the file system's own, and names go to it converted from code page 437.

// Identifies a file independently of its name: the device and inode; on Windows the volume's
// serial number and the file's 128-bit id, and where the serial number is 0 (a volume that
// has none, such as Wine's drive mappings) the volume's path too. A device or a pipe is none
// of the files on a disk.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t inode_high = 0;  // the upper half of a 128-bit id
  std::string volume;
  bool operator==(const FileIdentity&) const = default;
};

// The path to hand to the system for a DOS-style name.
std::string ResolveDosName(std::string_view name);

// The identity of the file a name leads to (through any link); empty when nothing can be found
// under that name. Lets the run see that two names denote one file before touching either.
std::optional<FileIdentity> IdentityOf(std::string_view name);

// Opens a file for reading and closes it again: fails when it does not exist, cannot be read,
// or is not a regular file (a directory, for instance).
void CheckReadable(std::string_view name);

// The length in bytes of an existing regular file.
std::uint64_t FileLength(std::string_view name);

// The HTML file, open for reading only (the program never needs to write it).
class InputFile {
 public:
  explicit InputFile(std::string_view name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Fills the front of `buffer`; 0 only at the end of the file.
  std::size_t Read(std::span<char> buffer);
  // Fills the front of `buffer` with the bytes from `offset` on, as far as the file goes;
  // may be called from several threads. An opening is read by Read or by ReadAt, not both
  // (on Windows ReadAt moves the position Read goes on from).
  std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer);
  FileIdentity Identity() const;
  void Close();

 private:
  int fd_ = -1;
  std::string path_;
};

// The text file while its existence and length are looked at: opened for reading and writing
// where allowed, else writing only, else reading only, never truncated; created empty when it
// does not exist.
class TextFileProbe {
 public:
  explicit TextFileProbe(std::string_view name);
  ~TextFileProbe();
  TextFileProbe(const TextFileProbe&) = delete;
  TextFileProbe& operator=(const TextFileProbe&) = delete;

  std::uint64_t Length() const;
  FileIdentity Identity() const;
  void Close();

 private:
  friend class OutputFile;  // takes the descriptor over, so the file is opened once

  int fd_ = -1;
  std::string path_;
};

// The text file opened for writing, which empties it. Writes are buffered, and a regular file
// is written by a thread of its own while the conversion goes on; every write to the system
// and the close are checked, so a full disk is reported, not lost.
class OutputFile {
 public:
  // Bytes held before they go to the system. Few large writes: on a 1 GB conversion 1 MiB took
  // 2.09 s against 2.38 s with 64 KiB.
  static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

  explicit OutputFile(std::string_view name);
  // The probed file opened for writing but not yet emptied: Empty() does that once the
  // conversion begins, so a run that stops before leaves the old text as it was, while a file
  // that cannot be written is still told of here. On the probe's own descriptor when it may be
  // written (the probe is closed then); else opened by name. Opening it once spares an empty
  // file the truncation, after which some file systems write the whole file back at its close
  // (ext4).
  explicit OutputFile(TextFileProbe& probe);
  // Takes over `fd`, open for writing (see plain_files.h); `name` stands for it in messages.
  OutputFile(int fd, std::string_view name);
  // Writes what is buffered and closes, reporting nothing; call Close to learn of a failure.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Empties a file opened from a probe; before the first Write. A pipe or a device is left be.
  void Empty();
  void Write(std::string_view bytes);
  // True for a regular file, whose writes go to a thread of their own and never block for
  // long; a pipe or a device is written in place, where a keyboard break can interrupt it.
  bool WritesInBackground() const { return writer_ != nullptr; }
  // Writes what is buffered and closes the file.
  void Close();

 private:
  // For ThrowWriteError: a write to a file already closed.
  static constexpr int kClosed = 0;

  bool TakeOver(TextFileProbe& probe);
  void Start();
  void Drain();
  // Per system: whether the file is on a disk (a write there never blocks for long), and the
  // failure report of a write that failed with the system's `error`.
  bool IsDiskFile() const;
  [[noreturn]] void ThrowWriteError(int error) const;

  int fd_ = -1;
  std::string path_;
  std::string buffer_;
  std::unique_ptr<BackgroundWriter> writer_;  // none for a pipe or a device
};

}  // namespace velmorin::platform
