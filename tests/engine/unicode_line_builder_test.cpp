#include "engine/unicode_line_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine_harness.h"

namespace velmorin::engine {
namespace {

// A run of text longer than the piece the builder takes at once, with a character of three
// bytes across the end of that piece and the run ending right after it: the builder must read
// nothing past the run (the bytes lie in a buffer of their own size, for the sanitizer).
TEST(UnicodeLineBuilderTest, ACharacterAcrossTheEndOfAPieceIsTakenWhole) {
  const std::string text = std::string(1023, 'x') + "中";
  const std::unique_ptr<char[]> run(new char[text.size()]);
  text.copy(run.get(), text.size());
  testing::RecordingSink sink;
  UnicodeLineState state;
  UnicodeLineBuilder lines(state, LineWidth(2000), false, sink);
  lines.AppendUnchangedRun(run.get(), text.size());
  lines.Flush();
  lines.HandOverLines();
  EXPECT_EQ(sink.Raw(), text + "\r\n");
}

// Bytes of a character from a reference come one by one; it joins the text as a whole and,
// like any character from a reference, leaves the blank-line counter as it is.
TEST(UnicodeLineBuilderTest, ACharacterFromAReferenceComesAByteAtATime) {
  testing::RecordingSink sink;
  UnicodeLineState state;
  UnicodeLineBuilder lines(state, LineWidth(30), false, sink);
  lines.AppendTranslated('a');
  for (const char b : std::string("é")) lines.AppendDecoded(b);
  lines.Flush();
  EXPECT_EQ(state.line_ends_counter, 1);
  for (const char b : std::string("€")) lines.AppendDecoded(b);
  EXPECT_EQ(state.line_ends_counter, 1);  // a character of the text would have made it 2
  lines.ParagraphBreak();
  lines.HandOverLines();
  EXPECT_EQ(sink.Raw(), "aé\r\n€\r\n");
}

}  // namespace
}  // namespace velmorin::engine
