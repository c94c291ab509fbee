/*
 * Checks that a temporary file gives back what was appended to it while its directory shows no
 * entry. TMPDIR is pointed at a fresh directory, and since no name can be looked up there, the
 * process's open descriptors tell where the file lives and that it is gone afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_error.h"
#include "platform/temporary_file.h"
#include "temp_directory.h"

namespace velmorin::platform {
namespace {

using testing::TempDirectory;

// TMPDIR set for the scope, as it was afterwards.
class TemporaryDirectoryVariable {
 public:
  explicit TemporaryDirectoryVariable(const std::string& directory) {
    // Copied before setenv, which may invalidate the pointer; old_ stays empty if TMPDIR was
    // unset, so the destructor unsets it again.
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    setenv("TMPDIR", directory.c_str(), 1);
  }
  ~TemporaryDirectoryVariable() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TemporaryDirectoryVariable(const TemporaryDirectoryVariable&) = delete;
  TemporaryDirectoryVariable& operator=(const TemporaryDirectoryVariable&) = delete;

 private:
  std::optional<std::string> old_;
};

// How many of this process's descriptors are files in `directory`.
int DescriptorsInto(const std::string& directory) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    // The slash keeps a sibling such as /tmp/ab from matching /tmp/a.
    if (!error && target.starts_with(directory + "/")) ++count;
  }
  return count;
}

TEST(TemporaryFileTest, WhatIsAppendedIsReadBackAndNoNameIsEverLeft) {
  TempDirectory dir;
  const TemporaryDirectoryVariable variable(dir.path());
  std::string expected;
  {
    TemporaryFile file;
    EXPECT_EQ(DescriptorsInto(dir.path()), 1);  // the file is in the directory given
    for (int i = 0; i < 1000; ++i) {
      const std::string piece = std::to_string(i) + std::string(static_cast<std::size_t>(i), 'x');
      file.Append(piece);
      expected += piece;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    std::string back;
    std::string buffer(777, '\0');
    // The bytes read so far are the next offset, and 0 ends the loop. Pieces grow from 1 to 1002
    // bytes, so reads of 777 cross their borders.
    for (std::size_t got; (got = file.ReadAt(back.size(), buffer)) != 0;)
      back.append(buffer, 0, got);
    EXPECT_EQ(back, expected);
  }
  EXPECT_EQ(DescriptorsInto(dir.path()), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(TemporaryFileTest, ADirectoryThatCannotTakeOneFails) {
  TempDirectory dir;
  const TemporaryDirectoryVariable variable(dir / "missing");
  EXPECT_THROW(TemporaryFile(), FileError);
}

}  // namespace
}  // namespace velmorin::platform
