/*
 * Tests the file layer against real files: the readability check, lengths, reading in sequence and
 * at offsets, probing an output file, file identity and writing. Every test starts from the same
 * small tree, and MakeSystemFiles adds a read-only file and a device that suit the system. Names
 * are mostly given in another case than on disk, so the lookup of names is exercised along with
 * each operation. Results are checked through separate helpers or the standard library where
 * content or existence matters.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>

#include "dos_files_system.h"
#include "platform/file_error.h"
#include "temp_directory.h"

namespace velmorin::platform {
namespace {

using testing::ReadFile;
using testing::TempWorkingDirectory;
using testing::WriteFile;

// Files worked on from inside a fresh directory, by names in any case and with either
// separator, as the DOS side names them on every system.
class DosFilesTest : public ::testing::Test {
 protected:
  // Relative names work here because directory_ is already constructed when SetUp runs.
  // MakeSystemFiles may write into that directory too, so it also depends on this.
  void SetUp() override {
    WriteFile("Page.htm", "<p>hello</p>");
    std::filesystem::create_directories("folder/deep");
    WriteFile("folder/deep/note.htm", "note");
    system_ = MakeSystemFiles();
  }
  // Runs before the members are destroyed, so whatever would keep the directory from being removed
  // is undone while directory_ still exists.
  void TearDown() override { RemoveSystemFiles(); }

  TempWorkingDirectory directory_;
  SystemFiles system_;
};

TEST_F(DosFilesTest, CheckReadableAcceptsOnlyRegularFiles) {
  struct Case {
    const char* name;
    std::string file;
    bool readable;
  };
  // The last name is built with an explicit length of 10, eight letters, the NUL and an "x",
  // because a plain literal would stop at the NUL and name the existing Page.htm.
  const Case cases[] = {
      {"as created", "Page.htm", true},
      {"a case variant", "PAGE.HTM", true},
      {"backslashes", "folder\\deep\\NOTE.HTM", true},
      {"slashes", "FOLDER/deep/note.htm", true},
      {"a whole name", directory_.path() + "\\page.htm", true},
      {"file that may only be read", system_.read_only, true},
      {"missing file", "gone.htm", false},
      {"missing directory", "nodir/page.htm", false},
      {"directory", "folder", false},
      {"device", system_.device, false},
      {"NUL byte in the name", std::string("Page.htm\0x", 10), false},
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
  // "<p>hello</p>" is 3 + 5 + 4 = 12 bytes, the length the probe tests expect as well.
  EXPECT_EQ(FileLength("PAGE.HTM"), 12u);
  EXPECT_THROW(FileLength("gone.htm"), FileError);
  EXPECT_THROW(FileLength("folder"), FileError);
}

// Reads until Read returns 0, so a short read does not end the loop. The chunk must be from 1 to
// 64, the size of the buffer that first() cuts from.
std::string ReadAll(InputFile& file, std::size_t chunk) {
  std::string all;
  std::array<char, 64> buffer{};
  while (const std::size_t count = file.Read(std::span(buffer).first(chunk))) {
    all.append(buffer.data(), count);
  }
  return all;
}

TEST_F(DosFilesTest, InputFileReadsToTheEnd) {
  InputFile file("page.HTM");
  // Chunks of 5 do not divide the 12 bytes evenly, so at least three reads are needed and the last
  // one is partial.
  EXPECT_EQ(ReadAll(file, 5), "<p>hello</p>");
  std::array<char, 8> buffer{};
  EXPECT_EQ(file.Read(buffer), 0u) << "end of file stays the end";
  EXPECT_EQ(file.Identity(), IdentityOf("Page.htm"));
  file.Close();
}

TEST_F(DosFilesTest, InputFileReadsAtAnyOffset) {
  InputFile file("PAGE.HTM");
  // Offsets within, at and past the end, read in any order; a read stops at the end.
  const struct {
    std::uint64_t offset;
    std::size_t size;
    std::string expected;
  } kReads[] = {{3, 5, "hello"}, {0, 3, "<p>"}, {8, 100, "</p>"}, {12, 4, ""}, {1000, 4, ""}};
  for (const auto& read : kReads) {
    std::string buffer(read.size, '\0');
    // ReadAt fills the buffer before resize cuts it to the returned count, so the comparison
    // checks count and bytes together. At offset 8 with room for 100, only the 4 bytes "</p>"
    // remain.
    buffer.resize(file.ReadAt(read.offset, buffer));
    EXPECT_EQ(buffer, read.expected) << "at " << read.offset;
  }
  file.Close();
}

TEST_F(DosFilesTest, InputFileNeedsNoWriteAccess) {
  InputFile file(system_.read_only);
  // On POSIX this file reports length 0 but holds text, so reading has to go on to the real end
  // and not trust the reported length.
  EXPECT_EQ(ReadAll(file, 64), system_.read_only_content);
}

TEST_F(DosFilesTest, InputFileRefusesWhatIsNoRegularFile) {
  EXPECT_THROW(InputFile("gone.htm"), FileError);
  EXPECT_THROW(InputFile("folder"), FileError);
}

TEST_F(DosFilesTest, ProbeCreatesAMissingFileAsNamed) {
  {
    TextFileProbe probe("New.txt");
    EXPECT_EQ(probe.Length(), 0u);
    probe.Close();
  }
  EXPECT_TRUE(std::filesystem::exists("New.txt"));
}

// The probe is left to its destructor here, without Close, and the content must survive that as
// well.
TEST_F(DosFilesTest, ProbeLeavesAnExistingFileAlone) {
  {
    TextFileProbe probe("page.HTM");
    EXPECT_EQ(probe.Length(), 12u);
    EXPECT_EQ(probe.Identity(), IdentityOf("Page.htm"));
  }
  EXPECT_EQ(ReadFile("Page.htm"), "<p>hello</p>");
}

// The probe looks at a file that may only be read; writing it then fails, and leaves it as it
// was.
TEST_F(DosFilesTest, AFileThatMayOnlyBeReadIsLookedAtButNotEmptied) {
  {
    TextFileProbe probe(system_.read_only);
    EXPECT_EQ(probe.Length(), system_.read_only_length);
    EXPECT_EQ(probe.Identity(), IdentityOf(system_.read_only));
    probe.Close();
  }
  // Opening to append changes no content, so it is a harmless way to ask whether the system
  // enforces the read-only state. If it does not, the refusal expected below cannot be tested.
  if (std::ofstream(system_.read_only, std::ios::app).is_open()) {
    GTEST_SKIP() << "the system lets this process write a read-only file (Wine run by root)";
  }
  EXPECT_THROW(OutputFile{system_.read_only}, FileError);
  EXPECT_EQ(ReadFile(system_.read_only), system_.read_only_content);
}

TEST_F(DosFilesTest, ProbeRefusesDirectoriesAndMissingDirectories) {
  EXPECT_THROW(TextFileProbe("folder"), FileError);
  EXPECT_THROW(TextFileProbe("nodir\\out.txt"), FileError);
  // A failed probe must not leave the missing parent directory behind.
  EXPECT_FALSE(std::filesystem::exists("nodir"));
}

TEST_F(DosFilesTest, OneFileByAnyOfItsNames) {
  std::filesystem::create_hard_link("Page.htm", "hard.htm");
  // Same content as Page.htm but a separate file, so it proves that identity does not come from
  // the bytes. The hard link is the opposite case: another name for the same file.
  WriteFile("other.htm", "<p>hello</p>");

  const std::optional<FileIdentity> page = IdentityOf("Page.htm");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(IdentityOf("PAGE.HTM"), page);
  EXPECT_EQ(IdentityOf("HARD.HTM"), page);
  EXPECT_EQ(IdentityOf(directory_.path() + "\\FOLDER\\..\\PAGE.HTM"), page);
  EXPECT_EQ(IdentityOf(".\\folder\\..\\page.htm"), page);
  EXPECT_NE(IdentityOf("other.htm"), page);
  EXPECT_EQ(IdentityOf("gone.htm"), std::nullopt);
  // The system would read the name only up to the NUL, and find Page.htm.
  EXPECT_EQ(IdentityOf("Page.htm" + std::string("\0.bak", 5)), std::nullopt);
  EXPECT_EQ(InputFile("page.htm").Identity(), *page);
  EXPECT_EQ(TextFileProbe("Hard.htm").Identity(), *page);
}

// A device tells no identity of a file on a disk; it is none of the files all the same, and is
// written in place.
TEST_F(DosFilesTest, ADeviceIsNoneOfTheFilesAndIsWrittenInPlace) {
  {
    TextFileProbe device(system_.device);
    EXPECT_EQ(device.Length(), 0u);
    EXPECT_NE(device.Identity(), InputFile("page.htm").Identity());
    EXPECT_EQ(IdentityOf(system_.device), device.Identity());
  }
  OutputFile device(system_.device);
  EXPECT_FALSE(device.WritesInBackground());
  device.Write("lines\r\n");
  EXPECT_NO_THROW(device.Close());
}

TEST_F(DosFilesTest, TheTextFileIsEmptiedAndGetsEveryPieceInOrder) {
  std::string expected;
  {
    OutputFile file("PAGE.HTM");
    EXPECT_TRUE(file.WritesInBackground());
    // The sizes fall below, above and exactly on the buffer size, so pieces share a buffer, spill
    // over into the next and fill a whole one.
    const std::size_t sizes[] = {1, 3, OutputFile::kBufferSize + 5, 7, OutputFile::kBufferSize};
    char first = 'A';
    for (const std::size_t size : sizes) {
      // Each piece has its own letter, 'A' to 'E', so a lost, repeated or swapped piece changes
      // the result.
      const std::string piece(size, first++);
      file.Write(piece);
      expected += piece;
    }
    file.Close();
  }
  EXPECT_EQ(ReadFile("Page.htm"), expected);
}

}  // namespace
}  // namespace velmorin::platform
