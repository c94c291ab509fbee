/*
 * Checks entity names twice: alone through DecodeEntity, which gives a one-byte letter or nothing,
 * and inside pages, where the characters between an ampersand and a semicolon are collected as the
 * name and do not reach the text.
 */
#include "engine/entity_decoding.h"

#include <gtest/gtest.h>

#include "engine_harness.h"

namespace velmorin::engine {
namespace {

TEST(EntityDecodingTest, TheEightNamesAndNothingElse) {
  struct Row {
    std::string_view name;
    std::optional<char> letter;
  };
  // Names must match exactly, including case, length and spaces: "AUML", "auml " and "eacutee" all
  // give nothing.
  const Row rows[] = {
      {"aring", '\x86'}, {"Aring", '\x8F'}, {"auml", '\x84'},   {"Auml", '\x8E'},
      {"ouml", '\x94'},  {"Ouml", '\x99'},  {"eacute", '\x82'}, {"Eacute", '\x90'},
      {"AUML", {}},      {"auml ", {}},     {"amp", {}},        {"nbsp", {}},
      {"#229", {}},      {"uuml", {}},      {"", {}},           {"eacutee", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecodeEntity(row.name), row.letter);
  }
}

TEST(EntityDecodingTest, InText) {
  struct Row {
    const char* name;
    std::string body;
    std::string expected;
  };
  // In "AT&T is; fine" the name collected is "T is", which is unknown, so "AT" and " fine" remain.
  // The expected "a\x94" and "b" are separate literals because a hex escape would take the b as
  // another digit.
  const Row rows[] = {
      {"known letter", "K&ouml;ln", "K\x94ln"},
      {"capital", "K&Ouml;LN", "K\x99LN"},
      {"unknown name vanishes", "AT&amp;T", "ATT"},
      {"nbsp joins words", "one&nbsp;two", "onetwo"},
      {"unterminated swallows up to the next semicolon", "AT&T is; fine", "AT fine"},
      {"semicolon without entity is text", "a;b", "a;b"},
      {"second ampersand restarts", "a&b&auml;", "a\x84"},
      {"long name that begins like a known one", "x&eacutes;y", "xy"},
      {"tag inside an entity is interpreted, the entity goes on", "a&ou<b>ml;b",
       "a\x94"
       "b"},
      {"amp leaves two spaces", "a &amp; b", "a  b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto lines = testing::ConvertToLines("<html>" + row.body, 70, false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], row.expected);
  }
}

TEST(EntityDecodingTest, TextOffDropsAmpersand) {
  EXPECT_EQ(testing::ConvertToLines("&ouml;<html>x", 70, false), std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace velmorin::engine
