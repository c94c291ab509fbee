#include "engine/readable/html_tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorin::readable {
namespace {

std::vector<Tag> AllTags() {
  std::vector<Tag> tags;
  for (int t = static_cast<int>(Tag::kUnknown) + 1; t <= static_cast<int>(Tag::kXmp); ++t) {
    tags.push_back(static_cast<Tag>(t));
  }
  return tags;
}

// The tag of `name` by a walk of every tag's name: what the lookup must agree with.
Tag TagByWalk(std::string_view name) {
  for (const Tag tag : AllTags()) {
    if (TagName(tag) == name) return tag;
  }
  return Tag::kUnknown;
}

TEST(HtmlTagsTest, EveryTagIsFoundByItsName) {
  for (const Tag tag : AllTags()) {
    SCOPED_TRACE(std::string(TagName(tag)));
    EXPECT_EQ(TagNamed(TagName(tag)), tag);
  }
}

// Names that differ from a tag's by a byte, by its length or by a byte past its end: the words a
// name is compared by must hold each byte where it stands, the length too.
TEST(HtmlTagsTest, NamesNextToATagsNameAreTheirOwn) {
  std::vector<std::string> names = {"", std::string(15, 'a'), std::string(14, 'a'),
                                    std::string("a\0", 2), std::string("\0a", 2)};
  for (const Tag tag : AllTags()) {
    const std::string name(TagName(tag));
    for (std::size_t size = 0; size <= name.size(); ++size) names.push_back(name.substr(0, size));
    names.push_back(name + "s");
    names.push_back(name + '\0');
    names.push_back("x" + name);
    for (std::size_t at = 0; at < name.size(); ++at) {
      for (const char byte : {'a', 'z', '-', '\0', '\xEF'}) {
        std::string changed = name;
        changed[at] = byte;
        names.push_back(changed);
      }
    }
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TagNamed(name), TagByWalk(name));
  }
}

// The lookup reads only the name's own bytes, wherever it stands in memory.
TEST(HtmlTagsTest, ANameAtTheEndOfItsBufferIsReadThere) {
  for (const Tag tag : AllTags()) {
    const std::string_view name = TagName(tag);
    const std::vector<char> alone(name.begin(), name.end());
    EXPECT_EQ(TagNamed(std::string_view(alone.data(), alone.size())), tag) << name;
  }
}

}  // namespace
}  // namespace velmorin::readable
