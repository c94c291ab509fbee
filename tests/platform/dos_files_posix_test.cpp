// What files do on POSIX alone: FIFOs, permissions by the umask, symbolic links; and the
// system's part of the file tests that hold everywhere.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dos_files_system.h"
#include "platform/dos_files.h"
#include "platform/file_error.h"
#include "temp_directory.h"

namespace velmorin::platform {

// Readable by everybody, writable by nobody, root included.
SystemFiles MakeSystemFiles() {
  return {"/proc/sys/kernel/ostype", "Linux\n", 0, "/dev/null"};
}
void RemoveSystemFiles() {}

namespace {

using testing::TempWorkingDirectory;
using testing::WriteFile;

TEST(DosFilesPosixTest, AFifoWithoutAWriterIsNoFileToReadAndIsNotWaitedFor) {
  const TempWorkingDirectory directory;
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  EXPECT_THROW(CheckReadable("PIPE"), FileError);
  EXPECT_THROW(InputFile("pipe"), FileError);
}

TEST(DosFilesPosixTest, ProbeCreatesAMissingFileForTheUmask) {
  const TempWorkingDirectory directory;
  const mode_t previous = ::umask(022);
  TextFileProbe probe("NEW.TXT");
  ::umask(previous);
  probe.Close();
  struct stat status {};
  ASSERT_EQ(::stat("NEW.TXT", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u) << "0666 less the umask";
}

TEST(DosFilesPosixTest, IdentityFollowsSymbolicLinks) {
  const TempWorkingDirectory directory;
  WriteFile("Page.htm", "<p>hello</p>");
  std::filesystem::create_symlink(directory.path() + "/Page.htm", "soft.htm");
  const std::optional<FileIdentity> page = IdentityOf("Page.htm");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(IdentityOf("SOFT.HTM"), page);
}

}  // namespace
}  // namespace velmorin::platform
