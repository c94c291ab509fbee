#include "engine/tag_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace velmorin::engine {
namespace {

bool MayHaveRule(std::string text) {
  const std::size_t length = text.size();
  text += '>';  // the byte after the tag, as in the input
  return TagMayHaveRule(reinterpret_cast<const unsigned char*>(text.data()), length);
}

// Every word a rule compares with, as a whole word or as a prefix, and the words that open the
// document, in any case: the filter must let them all through.
TEST(TagFilterTest, LetsEveryRuleWordThrough) {
  const std::string words[] = {
      "/title",
      "/html",
      "/body",
      "br",
      "br/",
      "br clear=all",
      "tr",
      "/tr",
      "p",
      "/p",
      "blockquote",
      "/blockquote",
      "h",
      "h1",
      "h6 class=x",
      "hr",
      "head",
      "/h",
      "/h2",
      "/head",
      "center",
      "/center",
      "html",
      "title",
      "body",
      "body bgcolor=white",
      "bodyx",
      "TITLE",
      "/Title",
      "BR",
      "Blockquote",
      "H1",
      "CENTER",
      "/CENTER",
      "HTML",
      "Body",
      "h" + std::string(40, 'x'),
      "/h" + std::string(40, 'x'),
      "br" + std::string(40, 'x'),
  };
  for (const std::string& word : words) EXPECT_TRUE(MayHaveRule(word)) << word;
}

// The common tags without a rule are told apart at once (a few, such as "/td" beside "/tr",
// share the length and first two bytes of a rule word and go through to the rules).
TEST(TagFilterTest, StopsTheCommonTagsWithoutARule) {
  const char* const words[] = {
      "",      "a",         "/a",   "a href=\"x\"", "span",    "/span",
      "li",    "/li",       "td",   "div",          "/div",    "b",
      "/b",    "pre",       "/pre", "code",         "/code",   "tt",
      "table", "bod",       "tit",  "cente",        "centers", "!-- note --",
      "/",     "p class=x", "trx",  "blockquotes",
  };
  for (const char* word : words) EXPECT_FALSE(MayHaveRule(word)) << word;
}

}  // namespace
}  // namespace velmorin::engine
