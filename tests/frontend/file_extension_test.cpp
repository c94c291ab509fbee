/*
 * Checks with a table of DOS and forward-slash paths which part of a file name FileExtension gives
 * back as its extension.
 */
#include "frontend/file_extension.h"

#include <gtest/gtest.h>

namespace velmorin::frontend {
namespace {

// Only a dot after the last separator counts, so "WEB.V2/PAGE" has no extension. The dot is part
// of the result, which keeps "PAGE." (".") apart from "PAGE" ("").
TEST(FileExtensionTest, TakesTheExtensionOfTheLastComponent) {
  struct Row {
    const char* name;
    const char* file_name;
    const char* expected;
  };
  const Row rows[] = {
      {"plain", "PAGE.HTM", ".HTM"},
      {"last dot wins", "A.B.C", ".C"},
      {"dot at the end", "PAGE.", "."},
      {"no dot", "PAGE", ""},
      {"dot only in a directory", "C:\\WEB.V2\\PAGE", ""},
      {"dot only in a directory, forward slash", "WEB.V2/PAGE", ""},
      {"dot after the last directory", "C:\\WEB.V2\\PAGE.HTML", ".HTML"},
      {"empty name", "", ""},
      {"dot first", ".HTM", ".HTM"},
      {"name is a directory", "C:\\WEB\\", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FileExtension(row.file_name), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::frontend
