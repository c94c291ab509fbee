#include "engine/markup_pass.h"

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
using testing::kOpen;
using testing::kPara;
using testing::Step;

std::string StepsOf(std::string_view html, std::size_t piece = 0) {
  return testing::StepsOf<MarkupPass>(html, piece);
}
std::string Decoded(char letter) {
  return Step(LineStep::kDecoded) + letter;
}

// What the pass promises: text as its translated bytes, everything else as steps, in the
// order of the input; nothing for what has no effect on the lines.
TEST(MarkupPassTest, WritesTheStepsOfEachKindOfInput) {
  struct Row {
    const char* name;
    std::string html;
    std::string steps;
  };
  const Row rows[] = {
      {"nothing before text is on", "abc<p>def", kEnd},
      {"text and a break", "<html>ab<br>cd", "ab" + kBR + "cd" + kEnd},
      {"tags without a rule give nothing", "<html>a<b>b</b><a href=x>c</a>", "abc" + kEnd},
      {"paragraph tags", "<html>a<P>b</p>", "a" + kPara + "b" + kPara + kEnd},
      {"translated and dropped bytes", "<html>\xE5\t\x01x\xA0y", "\x86xy" + kEnd},
      {"entities: known, unknown, long, restarted", "<html>&ouml;&amp;&eacutex;&a&Auml;",
       Decoded('\x94') + Decoded('\x8E') + kEnd},
      {"an entity that spans a tag", "<html>&ou<b>ml;x", Decoded('\x94') + "x" + kEnd},
      {"a run of line feeds is one step", "<html>a\n\n\n\nb", "a" + kLF + "b" + kEnd},
      {"line feeds in a tag and with text off", "\n\n<b\n\n>", kLF + kEnd},
      {"line feeds parted by a tag without a rule", "<html>a\n<b>\nb", "a" + kLF + "b" + kEnd},
      {"line feeds parted by a space stay apart", "<html>\n \n", kLF + " " + kLF + kEnd},
      {"a stray > repeats the kept tag", "<html><br>a>b", kBR + "a" + kBR + "b" + kEnd},
      {"text off at /body, on again at body", "<html>a</body>b<body x>c", "ac" + kEnd},
      {"a tag at the end is dropped", "<html>a<br", "a" + kEnd},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StepsOf(row.html), row.steps);
  }
}

// Tags spelled alike are recognised alike however often they come, in any case, and a tag
// that only looks like one with a rule is not taken for it. A run of paragraph breaks is
// written as the two that can have an effect.
TEST(MarkupPassTest, RepeatedTagsKeepTheirMeaning) {
  EXPECT_EQ(StepsOf("<html>a<br>b<BR>c<br>d<bR>"),
            "a" + kBR + "b" + kBR + "c" + kBR + "d" + kBR + kEnd);
  EXPECT_EQ(StepsOf("<html>a<br>b<brx>c<br>"), "a" + kBR + "b" + kBR + "c" + kBR + kEnd);
  EXPECT_EQ(StepsOf("<html>a<p>b<pre>c<p>"), "a" + kPara + "bc" + kPara + kEnd);
  EXPECT_EQ(StepsOf("<html><p></html>a<p>"), kPara + kEnd);
}

TEST(MarkupPassTest, ARunOfBreaksIsWrittenAsTwo) {
  struct Row {
    const char* name;
    std::string html;
    std::string steps;
  };
  const Row rows[] = {
      {"breaks", "<html>a<br><br><BR><br>b", "a" + kBR + kBR + "b" + kEnd},
      {"paragraphs", "<html>a<p></p><tr>b", "a" + kPara + "b" + kEnd},
      {"a break, then a paragraph", "<html>a<br><p><br>b", "a" + kBR + kBR + "b" + kEnd},
      {"the end of the title, then breaks", "<html>t</title><br><p>b",
       "t" + Step(LineStep::kEndTitle) + "b" + kEnd},
      {"a line feed between keeps both", "<html>a<br>\n<br>b", "a" + kBR + kLF + kBR + "b" + kEnd},
      {"a space between keeps both", "<html>a<br> <br>b", "a" + kBR + " " + kBR + "b" + kEnd},
      {"a long run, then a stray > repeats the kept tag",
       "<html>a<br><br><br><br><br><br><br><br>b>c", "a" + kBR + kBR + "b" + kBR + "c" + kEnd},
      {"spelled otherwise in a run", "<html>a<br><br><bR><br ><brx><br><br>b",
       "a" + kBR + kBR + "b" + kEnd},
      {"each centre tag of a run is carried out", "<html>a<center><center><center><center>b>c",
       "a" + kOpen + kOpen + kOpen + kOpen + "b" + kOpen + "c" + kEnd},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StepsOf(row.html), row.steps);
  }
}

// Splitting the input changes no step.
TEST(MarkupPassTest, TheStepsDoNotDependOnTheSplit) {
  const std::string html =
      "<html><title>T</title>a\n\n<br>b &ouml;&Eacute;c<br>\n\n<p>x&ou\nml;y</body>z<body>"
      "\xE5\xE5<center>c</center>&amp;>q";
  const std::string whole = StepsOf(html);
  for (std::size_t piece = 1; piece <= 9; ++piece) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(StepsOf(html, piece), whole);
  }
}

// The state a piece leaves behind: in a tag, in an entity, text on.
TEST(MarkupPassTest, KeepsItsStateBetweenPieces) {
  StepWriter writer;
  MarkupPass pass(writer);
  const auto feed = [&](std::string_view part) {
    writer.Reserve(part.size() + 1);
    const auto* p = reinterpret_cast<const unsigned char*>(part.data());
    pass.Feed(p, p + part.size());
  };
  feed("<html>a&ou");
  EXPECT_TRUE(pass.State().text_on);
  EXPECT_TRUE(pass.State().in_entity);
  EXPECT_EQ(pass.State().entity_text.Kept(), "ou");
  feed("ml;<BLOCK");
  EXPECT_FALSE(pass.State().in_entity);
  EXPECT_TRUE(pass.State().in_tag);
  EXPECT_EQ(pass.State().tag_text.Kept(), "block");
  feed("QUOTE>");
  EXPECT_FALSE(pass.State().in_tag);
  EXPECT_EQ(writer.Take(), "a" + Decoded('\x94') + kPara);
}

}  // namespace
}  // namespace velmorin::engine
