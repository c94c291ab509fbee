/*
 * Checks two file name rules: adding .HTM where the last path component has no dot, which keeps
 * the case of the name, and deriving a .TXT name, which raises it to upper case.
 */
#include "frontend/naming_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace velmorin::frontend {
namespace {

struct NameRow {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(NamingRulesTest, AppendsHtmOnlyWithoutAnExtension) {
  const NameRow rows[] = {
      {"no extension", "PAGE", "PAGE.HTM"},
      {"lower-case name still gets upper case", "page", "page.HTM"},
      {"extension kept", "PAGE.HTML", "PAGE.HTML"},
      {"lone dot counts as extension", "PAGE.", "PAGE."},
      {"dot only in a directory", "C:\\WEB.V2\\PAGE", "C:\\WEB.V2\\PAGE.HTM"},
  };
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The row is const and the call changes its argument in place, so it works on a copy.
    std::string name = row.input;
    ApplyHtmExtension(name);
    EXPECT_EQ(name, row.expected);
  }
}

TEST(NamingRulesTest, DerivesTheTextFileName) {
  // In the last row the hex escape ends before x, no hex digit, so the input starts with the
  // single byte 0x84.
  const NameRow rows[] = {
      {"lower case", "page.htm", "PAGE.TXT"},
      {"with directory", "C:\\WEB\\INDEX.HTML", "C:\\WEB\\INDEX.TXT"},
      {"only the last dot goes", "A.B.HTM", "A.B.TXT"},
      {"dotted directory", "C:\\WEB.V2\\PAGE.HTM", "C:\\WEB.V2\\PAGE.TXT"},
      {"lone dot", "page.", "PAGE.TXT"},
      {"no dot at all", "page", "PAGE.TXT"},
      {"empty", "", ".TXT"},
      {"code page 437 letter unchanged", "\x84x.htm", "\x84X.TXT"},
  };
  for (const NameRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DefaultTextFileName(row.input), row.expected);
  }
}

}  // namespace
}  // namespace velmorin::frontend
