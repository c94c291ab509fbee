#include "engine/markup_pass_base.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/line_steps.h"
#include "engine/markup_pass.h"
#include "engine/unicode_markup_pass.h"
#include "step_names.h"

namespace velmorin::engine {
namespace {

using testing::kBR;
using testing::kEnd;
using testing::kLF;
using testing::kOpen;
using testing::kPara;
using testing::StepsOf;

// Tags, text off and line feeds are handled once for both passes: the same ASCII page without
// "&" gives the same steps through each, whole and in pieces of any size, including the cases
// the shortcuts for tags take (a tag without a rule, a remembered tag, a run of them).
TEST(MarkupPassBaseTest, BothPassesHandleTagsAlike) {
  const struct {
    const char* name;
    std::string html;
    std::string steps;
  } rows[] = {
      {"nothing before text is on", "abc<p>def<br>", kEnd},
      {"tags without a rule give nothing", "<html>a<b>b</b><a href=x>c</a>", "abc" + kEnd},
      {"tags of any case", "<html>a<br>b<BR>c<Br>d<P>e",
       "a" + kBR + "b" + kBR + "c" + kBR + "d" + kPara + "e" + kEnd},
      {"a tag that only looks like one with a rule", "<html>a<br>b<brx>c<pre>d<p>",
       "a" + kBR + "b" + kBR + "cd" + kPara + kEnd},
      {"a run of breaks is written as two", "<html>a<br><br><BR><br ><br>b",
       "a" + kBR + kBR + "b" + kEnd},
      {"each centre tag of a run is carried out", "<html>a<center><center><center>b",
       "a" + kOpen + kOpen + kOpen + "b" + kEnd},
      {"a stray > repeats the kept tag", "<html><br>a>b<b>c>d", kBR + "a" + kBR + "bcd" + kEnd},
      {"a stray > after a run of remembered tags", "<html>a<br><br><br><br>b>c",
       "a" + kBR + kBR + "b" + kBR + "c" + kEnd},
      {"a stray > with text off", "<html>a</html>>b<body>c", "ac" + kEnd},
      {"text off at /body, on again at body", "<html>a</body>b<body x>c", "ac" + kEnd},
      {"a remembered tag after text was off", "<html>a<br></html><br><html>b<br>c",
       "a" + kBR + "b" + kBR + "c" + kEnd},
      {"a tag with a rule that goes on in a line feed", "<html>a<b\nr>b<br\n>c",
       "a" + kLF + kBR + "b" + kLF + kBR + "c" + kEnd},
      {"a < in a tag starts it again", "<html>a<x<br>b<br<p>c",
       "a" + kBR + "b" + kPara + "c" + kEnd},
      {"runs of line feeds in text, in a tag, with text off", "\n\n<b\n\n>\n<html>a\n\n\nb",
       kLF + "a" + kLF + "b" + kEnd},
      {"a tag at the end is dropped", "<html>a<br", "a" + kEnd},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StepsOf<MarkupPass>(row.html), row.steps);
    for (std::size_t piece = 1; piece <= 9; ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(StepsOf<MarkupPass>(row.html, piece), row.steps);
      EXPECT_EQ(StepsOf<UnicodeMarkupPass>(row.html, piece), row.steps);
    }
    EXPECT_EQ(StepsOf<UnicodeMarkupPass>(row.html), row.steps);
  }
}

}  // namespace
}  // namespace velmorin::engine
