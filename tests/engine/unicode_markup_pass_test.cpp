#include "engine/unicode_markup_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/line_steps.h"

namespace velmorin::engine {
namespace {

// The steps of the UTF-8 `html` fed in pieces of `piece` bytes (0: whole), and the end.
std::string StepsOf(std::string_view html, std::size_t piece = 0) {
  LineStepWriter writer;
  UnicodeMarkupPass pass(writer);
  if (piece == 0) piece = html.size() + 1;
  for (std::size_t at = 0; at < html.size(); at += piece) {
    const std::string_view part = html.substr(at, piece);
    writer.Reserve(part.size());
    const auto* p = reinterpret_cast<const unsigned char*>(part.data());
    pass.Feed(p, p + part.size());
  }
  writer.Reserve(UnicodeMarkupPass::kReferenceSteps);
  pass.Finish();
  return writer.Take();
}

std::string Step(LineStep step) {
  return std::string(1, static_cast<char>(step));
}

const std::string kLF = Step(LineStep::kLineFeed);
const std::string kBR = Step(LineStep::kLineBreak);
const std::string kEnd = Step(LineStep::kEnd);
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
