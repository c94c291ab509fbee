/*
 * Checks how ResolveDosName maps a DOS-style name onto a case-sensitive file system, component by
 * component. The fixture builds a tree with clashing spellings and enters it, so relative inputs
 * resolve against known files. Absolute names are then tested through the path of the same tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dos_files.h"
#include "temp_directory.h"

namespace velmorin::platform {
namespace {

using testing::TempDirectory;
using testing::WorkingDirectory;
using testing::WriteFile;

// A small tree in which several names differ only in case, worked on from inside.
class DosNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "sub/Deep");
    // The three spellings of data.htm must exist side by side, which takes a case-sensitive file
    // system. "A:b" is a real file whose name looks like a drive and a name.
    for (const char* file : {"sub/File.txt", "sub/Deep/note.txt", "data.HTM", "Data.htm",
                             "DATA.htm", "\xC3\xB6l.htm", "A:b"}) {
      WriteFile(dir_ / file, "x");
    }
    cwd_.emplace(dir_.path());
  }

  TempDirectory dir_;
  // Optional because the directory is entered only once the tree is built. Declared after dir_, it
  // is destroyed first.
  std::optional<WorkingDirectory> cwd_;
};

struct NameCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST_F(DosNameTest, ResolvesRelativeNames) {
  // For "data.htm" no spelling fits exactly, and "DATA.htm" wins because 'A' (41 hex) sorts before
  // 'a' (61 hex). A drive is dropped only when the rest leads somewhere: "c:SUB\NEW.TXT" finds the
  // directory sub, "C:NODIR\X.TXT" finds nothing and keeps its "C:".
  const NameCase cases[] = {
      {"exact spelling", "sub\\File.txt", "sub/File.txt"},
      {"case variants of directory and file", "SUB\\FILE.TXT", "sub/File.txt"},
      {"forward slashes separate too", "SUB/FILE.TXT", "sub/File.txt"},
      {"nested directories", "SUB\\DEEP\\NOTE.TXT", "sub/Deep/note.txt"},
      {"exact spelling wins over variants", "Data.htm", "Data.htm"},
      {"byte-wise smallest variant", "data.htm", "DATA.htm"},
      {"missing directory leaves the rest as given", "NODIR\\FILE.TXT", "NODIR/FILE.TXT"},
      {"new file keeps its spelling", "SUB\\NEW.TXT", "sub/NEW.TXT"},
      {"dot components stay", ".\\SUB\\..\\SUB\\FILE.TXT", "./sub/../sub/File.txt"},
      {"repeated separators", "SUB\\\\FILE.TXT", "sub/File.txt"},
      {"trailing separator", "SUB\\", "sub/"},
      {"bytes beyond ASCII pass as they are", "\xC3\xB6L.HTM", "\xC3\xB6l.htm"},
      {"drive dropped for an existing file", "C:SUB\\FILE.TXT", "sub/File.txt"},
      {"drive dropped for a new file", "c:SUB\\NEW.TXT", "sub/NEW.TXT"},
      {"drive kept when nothing fits without it", "C:NODIR\\X.TXT", "C:NODIR/X.TXT"},
      {"real name that looks like a drive", "A:B", "A:b"},
      {"empty name", "", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ResolveDosName(row.input), row.expected);
  }
}

// Gives the temporary directory's path backslashes, so the root tests use a full DOS-style name.
std::string AsDosName(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

TEST_F(DosNameTest, LeadingSeparatorStartsAtTheRoot) {
  EXPECT_EQ(ResolveDosName("\\"), "/");
  EXPECT_EQ(ResolveDosName(AsDosName(dir_.path()) + "\\SUB\\FILE.TXT"), dir_ / "sub/File.txt");
  EXPECT_EQ(ResolveDosName("C:" + AsDosName(dir_.path()) + "\\DATA.HTM"), dir_ / "DATA.htm");
}

}  // namespace
}  // namespace velmorin::platform
