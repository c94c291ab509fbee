/*
 * Checks how TextFileNameFor names the text file for a page, first with a table of extensions and
 * directories, then with paths that hold backslashes. The two predicates at the top are passed in
 * as the rule for what separates path parts, so both rules can be tested on one system.
 */
#include "frontend/filter_text_names.h"

#include <gtest/gtest.h>

#include <string>

namespace velmorin::frontend {
namespace {

bool Slash(char c) {
  return c == '/';
}

bool EitherSlash(char c) {
  return c == '/' || c == '\\';
}

TEST(FilterTextNamesTest, TheExtensionReplacedOrTxtAdded) {
  const struct {
    std::string page;
    std::optional<std::string> directory;
    std::string text;
  } rows[] = {
      {"page.htm", std::nullopt, "page.txt"},
      {"page.html", std::nullopt, "page.txt"},
      {"Page.HTML", std::nullopt, "Page.txt"},
      {"page.xhtml", std::nullopt, "page.xhtml.txt"},
      {"feat", std::nullopt, "feat.txt"},
      {"a.b.htm", std::nullopt, "a.b.txt"},
      {".htm", std::nullopt, ".htm.txt"},
      {"dir.html/page", std::nullopt, "dir.html/page.txt"},
      {"pages/a.htm", std::nullopt, "pages/a.txt"},
      {"pages/a.htm", "out", "out/a.txt"},
      {"pages/a.htm", "out/", "out/a.txt"},
      {"a.htm", "/", "/a.txt"},
      {"a.htm", "", "a.txt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.page);
    EXPECT_EQ(TextFileNameFor(row.page, row.directory, &Slash), row.text);
  }
}

TEST(FilterTextNamesTest, TheSystemsSeparatorsCount) {
  // Under Slash a backslash is part of the name, so nothing is cut off before "out/" goes in
  // front.
  EXPECT_EQ(TextFileNameFor("pages\\a.htm", "out", &Slash), "out/pages\\a.txt");
  EXPECT_EQ(TextFileNameFor("pages\\a.htm", "out", &EitherSlash), "out/a.txt");
  EXPECT_EQ(TextFileNameFor("a.htm", "C:\\out\\", &EitherSlash), "C:\\out\\a.txt");
}

}  // namespace
}  // namespace velmorin::frontend
