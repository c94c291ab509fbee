/*
 * Runs whole pages through a Converter and a LinePass and compares the resulting text with fixed
 * lines, with a plain reference model, or with the same page cut up differently. Bytes fed to the
 * Converter become steps, a StepSink takes the steps, and a LinePass writes lines from them to a
 * recording sink. KeepingStepSink stands between the two halves, so steps can be stored and
 * replayed later. ScriptedSource supplies bytes to RunConversionLoop for the tests of progress
 * counts. Output is compared only after Finish, which writes the text still pending.
 */
#include "engine/conversion_loop.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/line_pass.h"
#include "engine_harness.h"
#include "random_page.h"
#include "reference_converter.h"

namespace velmorin::engine {
namespace {

using Lines = std::vector<std::string>;
using testing::ConvertToLines;
using testing::ConvertWithEngine;
using testing::RecordingProgress;

std::string SmallPage() {
  const char* const lines[] = {
      "<html>",
      "<head>",
      "<title>My Page</title>",
      "</head>",
      "<body>",
      "<h1>Heading</h1>",
      "<p>First paragraph",
      "continues here and goes on for a while longer.</p>",
      "<p>Second.</p>",
      "<center>Centred words</center>",
      "</body>",
      "</html>",
  };
  std::string page;
  // The line feed ending "First paragraph" becomes the single space before "continues" in the
  // expected lines, so the line ends are part of what is tested.
  for (const char* line : lines) page += std::string(line) + "\r\n";
  return page;
}

TEST(ConversionLoopTest, SmallPageWithAndWithoutCentring) {
  // At width 30, "First paragraph continues here" is exactly 30 characters and still fits. "and
  // goes on for a while" has 23, and adding " longer." would make 31, so that word wraps.
  const Lines common = {
      "My Page", "", "Heading", "", "First paragraph continues here", "and goes on for a while",
      "longer.", "", "Second.", ""};
  Lines centred = common;
  // The text has 13 characters, leaving 17 of the 30. Half of that is 8.5, and the expected indent
  // is 8 whole spaces.
  centred.push_back(std::string(8, ' ') + "Centred words");
  Lines flush_left = common;
  flush_left.push_back("Centred words");
  EXPECT_EQ(ConvertToLines(SmallPage(), 30, true), centred);
  EXPECT_EQ(ConvertToLines(SmallPage(), 30, false), flush_left);
  // ConvertToLines strips the line ends, so the raw bytes are checked here too: 7 for the title
  // and 2 for each of two CR LF pairs, 11 in all.
  EXPECT_EQ(ConvertWithEngine(SmallPage(), 30, false).substr(0, 11), "My Page\r\n\r\n");
}

TEST(ConversionLoopTest, TheOrderOfTestsForEachByte) {
  struct Row {
    const char* name;
    std::string body;
    Lines expected;
  };
  // Each body follows "<html>", which turns text on, and is short enough for width 70 that no row
  // wraps. In the row with spaces around a line feed, the two before it are trimmed, the line feed
  // leaves one and the two after it stay, giving three. The row with byte 0 passes a length of 3,
  // since a string built from the bare literal would end at that byte.
  const Row rows[] = {
      {"CR LF line ends give one space", "one\r\ntwo", {"one two"}},
      {"a tab joins words", "one\ttwo", {"onetwo"}},
      {"two spaces stay two spaces", "one  two", {"one  two"}},
      {"a line feed trims only the spaces before it", "one  \n  two", {"one   two"}},
      {"line feed inside a tag adds a space", "one<b\n>two", {"one two"}},
      {"line feed inside an entity adds a space and is not collected",
       "one&ou\nml;two",
       {"one \x94two"}},
      {"byte 0 is dropped", std::string("a\0b", 3), {"ab"}},
      {"unterminated tag at the end: text still written", "text<b", {"text"}},
      {"unterminated entity at the end", "text&ouml", {"text"}},
      {"UTF-8 letters vanish", "\xC3\xA5x\xC3\x84", {"x"}},
      {"Latin-1 letters translated",
       "\xE5\xE4\xF6\xFC\xC5\xC4\xD6\xDC",
       {"\x86\x84\x94\x81\x8F\x8E\x99\x9A"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ConvertToLines("<html>" + row.body, 70, false), row.expected);
  }
}

// The second input has a paragraph tag and plain text, but without "<html>" text is never turned
// on, so not even an empty line comes out.
TEST(ConversionLoopTest, EmptyOrClosedInputWritesNothing) {
  EXPECT_EQ(ConvertWithEngine("", 70, true), "");
  EXPECT_EQ(ConvertWithEngine("no document opener here<p>at all", 70, true), "");
}

// The output must not depend on how the input is split into pieces.
TEST(ConversionLoopTest, SplittingTheInputChangesNothing) {
  // SmallPage ends with "</html>", so the added "<html>" is needed to turn text on again. What
  // follows gives the cuts something to fall into: complete and unterminated entities, a stray
  // ">", a tag containing a line end, and a word far longer than the width.
  const std::string page =
      SmallPage() + "<html>tail &auml; &ouml &Eacute; x>y<br\r\n>" + std::string(200, 'w') + " end";
  for (bool centring : {false, true}) {
    const std::string whole = ConvertWithEngine(page, 30, centring);
    for (std::size_t piece = 1; piece <= 7; ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(ConvertWithEngine(page, 30, centring, piece), whole);
    }
  }
}

TEST(ConversionLoopTest, AgreesWithThePlainModelOnRandomPages) {
  std::mt19937 random(20261222);
  // The 8 widths, the 13 piece sizes and the centring cycle of 3 share no common factor, so every
  // combination comes up once in 312 rounds, and 3000 rounds cover them all at least nine times.
  // Changing the length of either array can break this.
  const float widths[] = {30, 31, 35, 40.5f, 45.5f, 50.25f, 70, 79.75f};
  // Tiny pieces, pieces around the engine's block of 64 bytes, and the page whole (0).
  const std::size_t pieces[] = {1, 2, 3, 5, 7, 9, 0, 63, 64, 65, 200, 0, 1000};
  for (int round = 0; round < 3000; ++round) {
    const std::string page = testing::RandomPage(random);
    const float width = widths[static_cast<std::size_t>(round) % std::size(widths)];
    const bool centring = round % 3 != 0;
    testing::ReferenceConverter reference(width, centring);
    reference.Feed(page);
    const std::string expected = reference.Finish();
    const std::string got = ConvertWithEngine(
        page, width, centring, pieces[static_cast<std::size_t>(round) % std::size(pieces)]);
    if (got != expected) {
      ADD_FAILURE() << "width " << width << " centring " << centring << "\npage: " << page
                    << "\nexpected:\n"
                    << expected << "\ngot:\n"
                    << got;
      // Stops at the first differing page, so the log holds one page with both outputs instead of
      // possibly thousands.
      return;
    }
  }
}

// Keeps every piece of steps handed over, to carry them out afterwards.
class KeepingStepSink : public StepSink {
 public:
  std::string Take(std::string steps) override {
    // Stores a copy, because the string itself goes back to the caller as its buffer.
    pieces_.push_back(steps);
    return steps;
  }
  std::string CarryOut(float width, bool centring) const {
    testing::RecordingSink sink;
    LinePass pass({width, centring}, sink);
    // One pass replays all pieces in order, since a line may begin in one piece and end in a later
    // one.
    for (const std::string& piece : pieces_) pass.Replay(piece);
    return sink.Raw();
  }
  std::vector<std::string> pieces_;
};

// The steps may be handed over after any amount of input and carried out later, elsewhere:
// the text file is the same.
TEST(ConversionLoopTest, StepsHandedOverInPiecesGiveTheSameText) {
  std::mt19937 random(20261224);
  const std::size_t handovers[] = {1, 2, 7, 64, 1000, std::size_t{1} << 18};
  for (int round = 0; round < 600; ++round) {
    const std::string page = testing::RandomPage(random) + testing::RandomPage(random);
    const float width = round % 2 == 0 ? 30.0f : 45.5f;
    const bool centring = round % 3 != 0;
    KeepingStepSink steps;
    Converter converter(steps, handovers[static_cast<std::size_t>(round) % std::size(handovers)]);
    // Feed sizes run from 1 to 70 independently of the handover size: round 70 feeds single bytes
    // again, but with a handover of 1000 instead of 1.
    const std::size_t piece = 1 + static_cast<std::size_t>(round) % 70;
    for (std::size_t at = 0; at < page.size(); at += piece)
      converter.Feed(std::string_view(page).substr(at, piece));
    converter.Finish();
    const std::string expected = ConvertWithEngine(page, width, centring);
    if (steps.CarryOut(width, centring) != expected) {
      ADD_FAILURE() << "round " << round << "\npage: " << page;
      return;
    }
  }
}

// The steps wait for no more than the input they were asked to: the lines of a page whose
// text ends early are written while the rest of it is read, and the steps in waiting stay few.
TEST(ConversionLoopTest, StepsAreHandedOverAsTheInputGoesBy) {
  constexpr std::size_t kHandover = 100'000;
  KeepingStepSink steps;
  Converter converter(steps, kHandover);
  converter.Feed("<html>" + std::string(300'000, 'w') + "<p>");
  // These bytes are dropped and yield no steps, yet they count as input. Ten chunks make 655,360
  // bytes, well past the handover of 100,000, so the steps still waiting must go out without
  // Finish.
  const std::string dropped(1 << 16, '\x01');
  for (int i = 0; i < 10; ++i) converter.Feed(dropped);
  ASSERT_GE(steps.pieces_.size(), 3u);
  std::size_t text = 0;
  for (const std::string& piece : steps.pieces_) {
    // The limit is 165,537 bytes, so the 300,000-byte word, though fed in one call, has to arrive
    // in several pieces.
    EXPECT_LE(piece.size(), kHandover + (std::size_t{1} << 16) + 1);
    text += piece.size();
  }
  EXPECT_EQ(text, 300'000u + 1);  // the word and one paragraph step, before the end
  converter.Finish();
}

// A paragraph of any length, an unterminated tag or an unterminated entity cost no more memory
// than a few lines' worth.
TEST(ConversionLoopTest, MemoryStaysBoundedWhateverTheInput) {
  struct Row {
    const char* name;
    std::string opening;
    std::string chunk;
  };
  const Row rows[] = {
      {"one endless paragraph", "<html>", "lorem ipsum dolor sit amet, consectetur "},
      {"endless spaces between words", "<html>word", std::string(1000, ' ') + "x"},
      {"unterminated tag", "<html>x<", "a long attribute value that never ends "},
      {"unterminated entity", "<html>x&", "entity text that never ends "},
      {"one endless word", "<html>", "abcdefghij"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testing::RecordingSink sink;
    LinePass lines({70, true}, sink);
    Converter converter(lines, 1);  // every piece fed is carried out at once
    converter.Feed(row.opening);
    const PendingText& pending = lines.State().pending_text;
    // Even the shortest chunk, 10 bytes, adds up to 200,000 bytes. An endless word kept whole
    // would pass the limit of 146 at the 15th chunk.
    for (int i = 0; i < 20000; ++i) {
      converter.Feed(row.chunk);
      ASSERT_LE(pending.Size(), 2 * 72 + 2u);
    }
    EXPECT_LE(pending.Capacity(), 4096u);
    converter.Finish();
  }
}

class ScriptedSource : public ByteSource {
 public:
  ScriptedSource(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  std::size_t Read(std::span<char> buffer) override {
    // The position never passes the size, so the subtraction cannot wrap, and Read returns 0 once
    // the bytes are used up.
    const std::size_t n = std::min({buffer.size(), piece_, bytes_.size() - at_});
    bytes_.copy(buffer.data(), n, at_);
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

TEST(ConversionLoopTest, ProgressIsToldAfterTheBytesItAsksFor) {
  for (std::size_t piece : {1u, 2u, 5u, 100u}) {
    SCOPED_TRACE(piece);
    ScriptedSource source("<html>abc<br>defgh", piece);  // 18 bytes
    testing::RecordingSink sink;
    std::uint64_t remaining = 18;
    LinePass lines({70, false}, sink);
    Converter converter(lines, LinePass::kInlineHandoverInput);
    RecordingProgress progress(4);
    RunConversionLoop(converter, source, progress, remaining);
    // The first report comes after one byte, at 17. The listener then asks for 4 bytes further on
    // each time: 13, 9, 5, 1. At 1 fewer than 4 remain, so it asks for 0. The list is the same for
    // every piece size, so reports must also fall inside a piece.
    EXPECT_EQ(progress.seen, (std::vector<std::uint64_t>{17, 13, 9, 5, 1, 0}));
    EXPECT_EQ(remaining, 0u);
    // The break has no effect because output has not begun: there is no title and no earlier line.
    EXPECT_EQ(sink.Raw(), "abcdefgh\r\n");
  }
}

TEST(ConversionLoopTest, ProgressForTinyAndEmptyFiles) {
  struct Row {
    std::string input;
    std::vector<std::uint64_t> seen;
  };
  // With a step of 1 each byte is reported, the last as 0, while an empty file gives no report at
  // all.
  const Row rows[] = {{"", {}}, {"x", {0}}, {"abc", {2, 1, 0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    ScriptedSource source(row.input, 64);
    testing::RecordingSink sink;
    std::uint64_t remaining = row.input.size();
    LinePass lines({70, false}, sink);
    Converter converter(lines, LinePass::kInlineHandoverInput);
    RecordingProgress progress(1);
    RunConversionLoop(converter, source, progress, remaining);
    EXPECT_EQ(progress.seen, row.seen);
  }
}

}  // namespace
}  // namespace velmorin::engine
