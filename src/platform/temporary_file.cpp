/*
 * Appends to and reads from an unnamed temporary file through the one descriptor that the
 * platform's constructor leaves in fd_, and turns the error number a failed call hands back into a
 * FileError.
 */
#include "platform/temporary_file.h"

#include "platform/system_file.h"

namespace velmorin::platform {
namespace {

// Stands in error messages where the name would be, as the file has none.
constexpr std::string_view kShownName = "a temporary file";

}  // namespace

TemporaryFile::~TemporaryFile() {
  CloseQuietly(fd_);
}

// Not const: it changes the file, though not the descriptor.
// NOLINTNEXTLINE(readability-make-member-function-const)
void TemporaryFile::Append(std::string_view bytes) {
  const WriteResult result = WriteAll(fd_, bytes);
  if (result.error != 0) ThrowFileError("cannot write", std::string(kShownName), result.error);
}

// NOLINTNEXTLINE(readability-make-member-function-const)
std::size_t TemporaryFile::ReadAt(std::uint64_t offset, std::span<char> buffer) {
  const ReadResult result = ReadAllAt(fd_, offset, buffer);
  if (result.error != 0) ThrowFileError("cannot read", std::string(kShownName), result.error);
  return result.read;
}

}  // namespace velmorin::platform
