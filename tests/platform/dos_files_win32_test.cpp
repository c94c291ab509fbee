#include <gtest/gtest.h>
#include <windows.h>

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
using testing::TempWorkingDirectory;
using testing::WriteFile;

// Files on Windows, worked on from inside a fresh directory: names are code page 437 and the
// file system applies the DOS rules itself.
class DosFilesWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile("page.htm", "<p>hello</p>");
    std::filesystem::create_directories("sub/deep");
    WriteFile("sub/deep/note.htm", "note");
    WriteFile("locked.txt", "keep");
    SetFileAttributesW(L"locked.txt", FILE_ATTRIBUTE_READONLY);
  }
  void TearDown() override { SetFileAttributesW(L"locked.txt", FILE_ATTRIBUTE_NORMAL); }

  TempWorkingDirectory directory_;
};

TEST_F(DosFilesWin32Test, CheckReadableAcceptsOnlyFilesOnADisk) {
  struct Case {
    const char* name;
    std::string file;
    bool readable;
  };
  const Case cases[] = {
      {"as created", "page.htm", true},
      {"any case", "PAGE.HTM", true},
      {"backslashes", "sub\\deep\\NOTE.HTM", true},
      {"slashes", "sub/deep/note.htm", true},
      {"read-only file", "locked.txt", true},
      {"missing", "none.htm", false},
      {"directory", "sub", false},
      {"device", "NUL", false},
      {"NUL byte in the name", std::string("page.htm\0x", 10), false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    if (row.readable) {
      EXPECT_NO_THROW(CheckReadable(row.file));
    } else {
      EXPECT_THROW(CheckReadable(row.file), FileError);
    }
  }
}

TEST_F(DosFilesWin32Test, ReadsTheWholeFileAndItsLength) {
  EXPECT_EQ(FileLength("PAGE.htm"), 12u);
  InputFile file("Page.HTM");
  std::string bytes;
  std::array<char, 5> buffer{};
  while (const std::size_t got = file.Read(buffer)) bytes.append(buffer.data(), got);
  EXPECT_EQ(bytes, "<p>hello</p>");
  file.Close();
}

TEST_F(DosFilesWin32Test, ReadsAtAnyOffset) {
  InputFile file("page.htm");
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

TEST_F(DosFilesWin32Test, OneFileByAnyOfItsNames) {
  ASSERT_TRUE(CreateHardLinkW(L"other.htm", L"page.htm", nullptr));
  const std::optional<FileIdentity> page = IdentityOf("page.htm");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(IdentityOf("PAGE.HTM"), page);
  EXPECT_EQ(IdentityOf(".\\sub\\..\\page.htm"), page);
  EXPECT_EQ(IdentityOf("other.htm"), page);
  EXPECT_NE(IdentityOf("locked.txt"), page);
  EXPECT_EQ(IdentityOf("none.htm"), std::nullopt);
  EXPECT_EQ(InputFile("page.htm").Identity(), *page);
  EXPECT_EQ(TextFileProbe("OTHER.HTM").Identity(), *page);
}

// Windows tells no identity of a device; it is none of the files on a disk all the same.
TEST_F(DosFilesWin32Test, ADeviceIsNoneOfTheFiles) {
  TextFileProbe device("NUL");
  EXPECT_EQ(device.Length(), 0u);
  EXPECT_NE(device.Identity(), InputFile("page.htm").Identity());
  EXPECT_EQ(IdentityOf("nul"), device.Identity());
}

TEST_F(DosFilesWin32Test, ALongNameReachesItsFile) {
  const std::string deep = std::string(130, 'd') + "\\" + std::string(130, 'e');
  std::filesystem::create_directories(std::filesystem::path(deep));
  const std::string name = deep + "\\page.htm";
  ASSERT_GT(std::filesystem::absolute(name).native().size(), std::size_t{MAX_PATH});
  {
    OutputFile file(name);
    file.Write("<p>deep</p>");
    file.Close();
  }
  EXPECT_EQ(FileLength(name), 11u);
  EXPECT_EQ(TextFileProbe(name).Identity(), InputFile(name).Identity());
  EXPECT_EQ(IdentityOf(deep + "\\.\\PAGE.HTM"), InputFile(name).Identity());
}

TEST_F(DosFilesWin32Test, AHiddenFileIsEmptiedInPlace) {
  WriteFile("hidden.txt", "old content");
  ASSERT_TRUE(SetFileAttributesW(L"hidden.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  {
    TextFileProbe probe("hidden.txt");
    OutputFile file(probe);
    file.Empty();
    file.Write("new");
    file.Close();
  }
  EXPECT_EQ(ReadFile("hidden.txt"), "new");
  EXPECT_EQ(GetFileAttributesW(L"hidden.txt") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM});
  SetFileAttributesW(L"hidden.txt", FILE_ATTRIBUTE_NORMAL);
}

TEST_F(DosFilesWin32Test, TheProbeCreatesNothingButAMissingFileAndEmptiesNothing) {
  {
    TextFileProbe missing("new.txt");
    EXPECT_EQ(missing.Length(), 0u);
    missing.Close();
  }
  EXPECT_TRUE(std::filesystem::exists("new.txt"));
  TextFileProbe existing("PAGE.HTM");
  EXPECT_EQ(existing.Length(), 12u);
  existing.Close();
  EXPECT_EQ(ReadFile("page.htm"), "<p>hello</p>");
  EXPECT_THROW(TextFileProbe("missing\\out.txt"), FileError);
  EXPECT_THROW(TextFileProbe("sub"), FileError);
}

TEST_F(DosFilesWin32Test, AFileThatMayOnlyBeReadIsLookedAtButNotEmptied) {
  TextFileProbe locked("locked.txt");
  EXPECT_EQ(locked.Length(), 4u);
  locked.Close();
  const HANDLE writable = CreateFileW(L"locked.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writable != INVALID_HANDLE_VALUE) {
    CloseHandle(writable);
    GTEST_SKIP() << "the system lets this process write a read-only file (Wine run by root)";
  }
  EXPECT_THROW(OutputFile("locked.txt"), FileError);
  EXPECT_EQ(ReadFile("locked.txt"), "keep");
}

TEST_F(DosFilesWin32Test, TheTextFileIsEmptiedAndGetsEveryPieceInOrder) {
  std::string expected;
  {
    OutputFile file("page.htm");
    EXPECT_TRUE(file.WritesInBackground());
    const std::size_t sizes[] = {1, 3, OutputFile::kBufferSize + 5, 7, OutputFile::kBufferSize};
    char first = 'A';
    for (const std::size_t size : sizes) {
      const std::string piece(size, first++);
      file.Write(piece);
      expected += piece;
    }
    file.Close();
  }
  EXPECT_EQ(ReadFile("page.htm"), expected);
}

TEST_F(DosFilesWin32Test, ADeviceIsWrittenInPlace) {
  OutputFile device("NUL");
  EXPECT_FALSE(device.WritesInBackground());
  device.Write("lines\r\n");
  EXPECT_NO_THROW(device.Close());
}

TEST_F(DosFilesWin32Test, CodePage437NamesAreTheSystemsUnicodeNames) {
  {
    OutputFile file("K\x94LN.TXT");  // "KÖLN.TXT" with the code page 437 letter
    file.Write("x");
    file.Close();
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(L"K\u00F6LN.TXT")));
  EXPECT_NO_THROW(CheckReadable("k\x94ln.txt"));
}

}  // namespace
}  // namespace velmorin::platform
