#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmorin::platform {

// Small wrappers over file descriptors shared by the file classes. Each throws FileError with
// the system's reason when the call fails.

// The resolved system path for a DOS-style name. A name holding a NUL byte is refused: the
// system would silently read it as a shorter name and open some other file.
std::string SystemPath(std::string_view dos_name);

[[noreturn]] void ThrowFileError(std::string_view action, const std::string& path, int error);

// open(2) with close-on-exec and without becoming the controlling terminal; -1 and errno on
// failure, so that callers can fall back to another mode.
int TryOpen(const std::string& path, int flags);
int OpenOrThrow(const std::string& path, int flags);

struct stat StatOf(int fd, const std::string& path);
// Fails unless `fd` is a regular file (not a directory, device or FIFO).
void RequireRegularFile(int fd, const std::string& path);

// Closes and reports a failure of close(2); the descriptor is gone either way.
void CloseOrThrow(int fd, const std::string& path);
// For destructors and error paths, where a second failure has nobody to go to.
void CloseQuietly(int fd) noexcept;

// Writes all of `bytes`, again after an interruption that asks for no stop (ShouldRetry).
// Returns how many bytes went out and the error that stopped it, 0 when all went out; a
// write(2) that takes nothing of a non-empty request is no progress and counts as a full device.
// With kGiveUp a pending stop request ends it before the next write(2) with EINTR: a stop that
// cut a write to a pipe short returns the part written, and the rest would block again.
struct WriteResult {
  std::size_t written;
  int error;
};
enum class OnStop { kKeepWriting, kGiveUp };
WriteResult WriteAll(int fd, std::string_view bytes, OnStop on_stop = OnStop::kKeepWriting);

// Reads at `offset` until `buffer` is full or the file ends, again after an interruption that
// asks for no stop. Returns how many bytes came and the system's error that stopped it (errno,
// or GetLastError on Windows), 0 when the buffer is full or the file ended.
struct ReadResult {
  std::size_t read;
  int error;
};
ReadResult ReadAllAt(int fd, std::uint64_t offset, std::span<char> buffer);

// Writes what `fd` takes without waiting and drops the rest: for the end of a run that was
// asked to stop, when a pipe or FIFO that nobody reads must not hold it up.
void WriteWhatGoesAtOnce(int fd, std::string_view bytes) noexcept;

// True when a call that failed with `error` should simply be made again: it was interrupted
// by a signal, and the signal did not ask the program to stop.
bool ShouldRetry(int error);

}  // namespace velmorin::platform
