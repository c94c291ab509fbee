// What files do on Windows alone: long names, hidden files, code page 437 names; and the
// system's part of the file tests that hold everywhere.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "dos_files_system.h"
#include "platform/dos_files.h"
#include "platform/file_error.h"
#include "temp_directory.h"

namespace velmorin::platform {

// A file with the read-only attribute in the working directory, and the NUL device.
SystemFiles MakeSystemFiles() {
  testing::WriteFile("locked.txt", "keep");
  SetFileAttributesW(L"locked.txt", FILE_ATTRIBUTE_READONLY);
  return {"locked.txt", "keep", 4, "NUL"};
}
void RemoveSystemFiles() {
  SetFileAttributesW(L"locked.txt", FILE_ATTRIBUTE_NORMAL);
}

namespace {

using testing::ReadFile;
using testing::TempWorkingDirectory;
using testing::WriteFile;

// Files on Windows, worked on from inside a fresh directory: names are code page 437 and the
// file system applies the DOS rules itself.
class DosFilesWin32Test : public ::testing::Test {
 protected:
  // Constructed before SetUp runs, so the relative names used there already resolve inside the new
  // directory.
  TempWorkingDirectory directory_;
};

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

TEST_F(DosFilesWin32Test, CodePage437NamesAreTheSystemsUnicodeNames) {
  {
    OutputFile file("K\x94LN.TXT");  // "KÖLN.TXT" with the code page 437 letter
    file.Write("x");
    file.Close();
  }
  // The wide path bypasses code page 437, so a wrong conversion in OutputFile cannot be hidden by
  // the same mistake in the check.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(L"K\u00F6LN.TXT")));
  EXPECT_NO_THROW(CheckReadable("k\x94ln.txt"));
}

}  // namespace
}  // namespace velmorin::platform
