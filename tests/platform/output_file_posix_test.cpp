#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/file_error.h"
#include "temp_directory.h"

namespace velmorin::platform {
namespace {

using testing::ReadFile;
using testing::TempDirectory;
using testing::WriteFile;

constexpr std::size_t kBuffer = OutputFile::kBufferSize;

// Distinct bytes, so that a piece written twice, lost or out of order shows.
std::string Piece(std::size_t size, char first) {
  std::string piece(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    piece[i] = static_cast<char>(first + static_cast<char>(i % 23));
  return piece;
}

TEST(OutputFileTest, PiecesOfEverySizeArriveInOrder) {
  TempDirectory dir;
  std::string expected;
  OutputFile file(dir / "out.txt");
  const std::size_t sizes[] = {1, 100, kBuffer + 7, 10, kBuffer, kBuffer - 1, 2, kBuffer - 1, 3};
  char first = 'A';
  for (const std::size_t size : sizes) {
    const std::string piece = Piece(size, first++);
    file.Write(piece);
    expected += piece;
  }
  file.Close();
  EXPECT_EQ(ReadFile(dir / "out.txt"), expected);
}

TEST(OutputFileTest, OpeningEmptiesAnExistingFile) {
  TempDirectory dir;
  WriteFile(dir / "Out.txt", "old content that is longer");
  OutputFile file(dir / "OUT.TXT");
  file.Write("new\r\n");
  file.Close();
  EXPECT_EQ(ReadFile(dir / "Out.txt"), "new\r\n");
}

// Taken over from the probe: the same file, opened once, emptied only by Empty() and only when
// it has content; until then the old text is kept.
TEST(OutputFileTest, TakesTheProbedFileOver) {
  TempDirectory dir;
  WriteFile(dir / "old.txt", "old content that is longer");
  for (const char* name : {"old.txt", "new.txt"}) {
    SCOPED_TRACE(name);
    TextFileProbe probe(dir / name);
    const FileIdentity identity = probe.Identity();
    OutputFile file(probe);
    EXPECT_EQ(ReadFile(dir / name),
              name == std::string("old.txt") ? "old content that is longer" : "");
    file.Empty();
    file.Write("new\r\n");
    file.Close();
    probe.Close();  // nothing left to close
    EXPECT_EQ(ReadFile(dir / name), "new\r\n");
    TextFileProbe again(dir / name);
    EXPECT_EQ(again.Identity(), identity);
  }
  // A file the probe could only read is opened by name, which tells why it cannot be written.
  TextFileProbe read_only("/proc/sys/kernel/ostype");
  EXPECT_THROW(OutputFile{read_only}, FileError);
}

TEST(OutputFileTest, DestructorKeepsWhatWasWritten) {
  TempDirectory dir;
  {
    OutputFile file(dir / "out.txt");
    file.Write("line one\r\n");
  }
  EXPECT_EQ(ReadFile(dir / "out.txt"), "line one\r\n");
}

TEST(OutputFileTest, RefusesFilesThatCannotBeWritten) {
  TempDirectory dir;
  EXPECT_THROW(OutputFile("/proc/sys/kernel/ostype"), FileError);
  EXPECT_THROW(OutputFile(dir / "nodir/out.txt"), FileError);
  EXPECT_THROW(OutputFile(dir.path()), FileError);
}

TEST(OutputFileTest, FullDeviceIsReported) {
  {
    OutputFile file("/dev/full");
    file.Write("a short line\r\n");
    EXPECT_THROW(file.Close(), FileError) << "the buffered line fails when it is drained";
  }
  OutputFile file("/dev/full");
  EXPECT_THROW(file.Write(std::string(kBuffer, 'x')), FileError);
}

TEST(OutputFileTest, WritingAfterCloseFails) {
  TempDirectory dir;
  OutputFile file(dir / "out.txt");
  file.Close();
  EXPECT_THROW(file.Write("late"), FileError);
}

// Caps the size of files this process writes, the way a full disk would; the signal that the
// cap sends is ignored so that the write fails instead.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = SIG_DFL;
};

TEST(OutputFileTest, BytesBeforeAFailureStayInTheFile) {
  TempDirectory dir;
  constexpr std::size_t kLimit = 3 * kBuffer + 100;
  const std::string line = Piece(1000, 'a');
  std::string written;
  bool failed = false;
  {
    const FileSizeLimit limit(kLimit);
    OutputFile file(dir / "out.txt");
    try {
      while (written.size() < 2 * kLimit) {
        file.Write(line);
        written += line;
      }
      file.Close();
    } catch (const FileError&) {
      failed = true;
    }
  }
  EXPECT_TRUE(failed) << "a write past the limit must not pass as success";
  EXPECT_EQ(ReadFile(dir / "out.txt"), written.substr(0, kLimit));
}

}  // namespace
}  // namespace velmorin::platform
