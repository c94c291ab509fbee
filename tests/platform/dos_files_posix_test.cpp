#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/dos_files.h"
#include "platform/file_error.h"
#include "temp_directory.h"

namespace velmorin::platform {
namespace {

using testing::ReadFile;
using testing::TempDirectory;
using testing::WriteFile;

// Readable by everybody, writable by nobody, root included.
constexpr const char* kReadOnlyFile = "/proc/sys/kernel/ostype";

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "Page.htm", "<p>hello</p>");
    std::filesystem::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  }

  TempDirectory dir_;
};

TEST_F(DosFilesTest, CheckReadableAcceptsOnlyRegularFiles) {
  struct Case {
    const char* name;
    std::string file;
    bool readable;
  };
  const Case cases[] = {
      {"regular file", dir_ / "Page.htm", true},
      {"regular file by a case variant", dir_ / "PAGE.HTM", true},
      {"file that may only be read", kReadOnlyFile, true},
      {"missing file", dir_ / "gone.htm", false},
      {"missing directory", dir_ / "nodir/page.htm", false},
      {"directory", dir_ / "folder", false},
      {"device", "/dev/null", false},
      {"FIFO without a writer (must not wait)", dir_ / "pipe", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    if (row.readable) {
      EXPECT_NO_THROW(CheckReadable(row.file));
    } else {
      EXPECT_THROW(CheckReadable(row.file), FileError);
    }
  }
}

TEST_F(DosFilesTest, FileLengthOfRegularFilesOnly) {
  EXPECT_EQ(FileLength(dir_ / "PAGE.HTM"), 12u);
  EXPECT_THROW(FileLength(dir_ / "gone.htm"), FileError);
  EXPECT_THROW(FileLength(dir_ / "folder"), FileError);
}

std::string ReadAll(InputFile& file, std::size_t chunk) {
  std::string all;
  std::array<char, 64> buffer{};
  while (const std::size_t count = file.Read(std::span(buffer).first(chunk))) {
    all.append(buffer.data(), count);
  }
  return all;
}

TEST_F(DosFilesTest, InputFileReadsToTheEnd) {
  InputFile file(dir_ / "PAGE.HTM");
  EXPECT_EQ(ReadAll(file, 5), "<p>hello</p>");
  std::array<char, 8> buffer{};
  EXPECT_EQ(file.Read(buffer), 0u) << "end of file stays the end";
  EXPECT_EQ(file.Identity(), IdentityOf(dir_ / "Page.htm"));
  file.Close();
}

TEST_F(DosFilesTest, InputFileReadsAtAnyOffset) {
  InputFile file(dir_ / "PAGE.HTM");
  // Offsets within, at and past the end, read in any order; a read stops at the end.
  const struct {
    std::uint64_t offset;
    std::size_t size;
    std::string expected;
  } kReads[] = {{3, 5, "hello"}, {0, 3, "<p>"}, {8, 100, "</p>"}, {12, 4, ""}, {1000, 4, ""}};
  for (const auto& read : kReads) {
    std::string buffer(read.size, '\0');
    buffer.resize(file.ReadAt(read.offset, buffer));
    EXPECT_EQ(buffer, read.expected) << "at " << read.offset;
  }
  file.Close();
}

TEST_F(DosFilesTest, InputFileNeedsNoWriteAccess) {
  InputFile file(kReadOnlyFile);
  EXPECT_EQ(ReadAll(file, 64), "Linux\n");
}

TEST_F(DosFilesTest, InputFileRefusesWhatIsNoRegularFile) {
  EXPECT_THROW(InputFile(dir_ / "gone.htm"), FileError);
  EXPECT_THROW(InputFile(dir_ / "folder"), FileError);
  EXPECT_THROW(InputFile(dir_ / "pipe"), FileError);
}

TEST_F(DosFilesTest, ProbeCreatesAMissingFileAsNamed) {
  const mode_t previous = ::umask(022);
  TextFileProbe probe(dir_ / "NEW.TXT");
  ::umask(previous);
  EXPECT_EQ(probe.Length(), 0u);
  probe.Close();
  struct stat status {};
  ASSERT_EQ(::stat((dir_ / "NEW.TXT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u) << "0666 less the umask";
}

TEST_F(DosFilesTest, ProbeLeavesAnExistingFileAlone) {
  {
    TextFileProbe probe(dir_ / "page.HTM");
    EXPECT_EQ(probe.Length(), 12u);
    EXPECT_EQ(probe.Identity(), IdentityOf(dir_ / "Page.htm"));
  }
  EXPECT_EQ(ReadFile(dir_ / "Page.htm"), "<p>hello</p>");
}

TEST_F(DosFilesTest, ProbeFallsBackToReadingOnly) {
  TextFileProbe probe(kReadOnlyFile);
  EXPECT_EQ(probe.Identity(), IdentityOf(kReadOnlyFile));
  probe.Close();
}

TEST_F(DosFilesTest, ProbeRefusesDirectoriesAndMissingDirectories) {
  EXPECT_THROW(TextFileProbe(dir_ / "folder"), FileError);
  EXPECT_THROW(TextFileProbe(dir_ / "nodir/out.txt"), FileError);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nodir"));
}

TEST_F(DosFilesTest, IdentityFollowsLinksAndNames) {
  std::filesystem::create_hard_link(dir_ / "Page.htm", dir_ / "hard.htm");
  std::filesystem::create_symlink(dir_ / "Page.htm", dir_ / "soft.htm");
  WriteFile(dir_ / "other.htm", "<p>hello</p>");

  const std::optional<FileIdentity> page = IdentityOf(dir_ / "Page.htm");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(IdentityOf(dir_ / "HARD.HTM"), page);
  EXPECT_EQ(IdentityOf(dir_ / "soft.htm"), page);
  EXPECT_EQ(IdentityOf(dir_.path() + "\\FOLDER\\..\\PAGE.HTM"), page);
  EXPECT_NE(IdentityOf(dir_ / "other.htm"), page);
  EXPECT_EQ(IdentityOf(dir_ / "gone.htm"), std::nullopt);
  // The system would read the name only up to the NUL, and find Page.htm.
  EXPECT_EQ(IdentityOf(dir_ / "Page.htm" + std::string("\0.bak", 5)), std::nullopt);
}

}  // namespace
}  // namespace velmorin::platform
