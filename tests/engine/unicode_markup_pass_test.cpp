#include "engine/unicode_markup_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/line_steps.h"
#include "step_names.h"

namespace velmorin::engine {
namespace {

using testing::kBR;
using testing::kEnd;
using testing::kLF;
using testing::Step;

// The steps of the UTF-8 `html` fed in pieces of `piece` bytes (0: whole), and the end.
std::string StepsOf(std::string_view html, std::size_t piece = 0) {
  return testing::StepsOf<UnicodeMarkupPass>(html, piece);
}
// A character from a reference: each of its bytes after a kDecoded step.
std::string Decoded(std::string_view utf8) {
  std::string steps;
  for (const char b : utf8) steps += Step(LineStep::kDecoded) + b;
  return steps;
}

// Text as its UTF-8 bytes, references as decoded characters, the rest as steps; no byte below
// the space but a step, as the step writer relies on.
TEST(UnicodeMarkupPassTest, WritesTheStepsOfEachKindOfInput) {
  const struct {
    const char* name;
    std::string html;  // after "<html>"
    std::string steps;
  } rows[] = {
      {"text, UTF-8 as it is", "café 中", "café 中"},
      {"what the default alphabet translates or drops", "~`|^\\_ åäöüÅÄÖÜ £ é",
       "~`|^\\_ åäöüÅÄÖÜ £ é"},
      {"a tag with a rule and a line feed", "a<br>\nb", "a" + kBR + kLF + "b"},
      {"tab, CR and another control",
       "a\tb\r\x01"
       "c",
       "a bc"},
      {"a named reference", "x&eacute;y", "x" + Decoded("é") + "y"},
      {"a legacy name, then text", "&notit;", Decoded("¬") + "it;"},
      {"not a reference", "AT&T &#; &", "AT&T &#; &"},
      {"numeric references", "&#x1F600;&#65", Decoded("😀") + Decoded("A")},
      {"white space from a reference is a space, a control nothing", "&#10;&#9;&#2;&#13;",
       Decoded(" ") + Decoded(" ")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string html = "<html>" + row.html;
    EXPECT_EQ(StepsOf(html), row.steps + kEnd);
    EXPECT_EQ(StepsOf(html, 1), row.steps + kEnd);
  }
}

}  // namespace
}  // namespace velmorin::engine
