/*
 * Checks that a recording of shown content hands back the same calls, in the same order, as a sink
 * called directly would have had. A logging sink turns each call into a line of text, so two runs
 * compare as lists of strings. The recording is bounded, and a replay empties it.
 */
#include "engine/readable/shown_content_recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorin::readable {
namespace {

// Writes down what it is handed, one line a call.
class CallLog : public ShownContentSink {
 public:
  // Attributes and the foreign mark go into the line, so losing either in a recording shows up as
  // a difference.
  void Open(const OpenElement& element) override {
    std::string line = "open " + std::string(element.name);
    for (const Attribute& a : element.attributes) {
      line += " " + std::string(a.name) + "=" + std::string(a.value);
    }
    if (element.foreign) line += " foreign";
    calls.push_back(line);
  }
  void Close(Element element) override {
    // A close carries no name, so the element's number stands in for it.
    calls.push_back("close " + std::to_string(static_cast<int>(element)));
  }
  void Text(std::string_view utf8) override { calls.push_back("text " + std::string(utf8)); }
  void End() override { calls.push_back("end"); }
  std::vector<std::string> calls;
};

TEST(ShownContentRecordingTest, ReplaysWhatCameAsItCame) {
  ShownContentRecording recording;
  CallLog direct;
  const std::vector<Attribute> attributes = {{"href", "x"}, {"title", "two words"}};
  const OpenElement anchor{Element::kAnchor, "a", attributes, false};
  const OpenElement math{Element::kOther, "math", {}, true};
  {
    // The views die before the replay: the recording keeps its own copies.
    std::string text = "some \u6F22 text";
    EXPECT_TRUE(recording.RecordText(text));
    direct.Text(text);
    // Overwrites the bytes in place, so a recording that had kept only a view would replay "#"
    // characters.
    text.assign(text.size(), '#');
  }
  EXPECT_TRUE(recording.RecordOpen(anchor));
  direct.Open(anchor);
  EXPECT_TRUE(recording.RecordOpen(math));
  direct.Open(math);
  EXPECT_TRUE(recording.RecordClose(Element::kOther));
  direct.Close(Element::kOther);
  EXPECT_TRUE(recording.RecordClose(Element::kAnchor));
  direct.Close(Element::kAnchor);
  CallLog replayed;
  recording.Replay(replayed);
  EXPECT_EQ(replayed.calls, direct.calls);
  EXPECT_TRUE(recording.Empty());
  // A second replay delivers nothing, as the first one used the recording up.
  CallLog again;
  recording.Replay(again);
  EXPECT_TRUE(again.calls.empty());
}

TEST(ShownContentRecordingTest, RefusesWhatPassesItsBound) {
  ShownContentRecording recording;
  const std::string chunk(1000, 'x');
  std::size_t taken = 0;
  while (recording.RecordText(chunk)) ++taken;
  EXPECT_GT(taken, 0u);
  EXPECT_LE(taken * chunk.size(), ShownContentRecording::kMaxBytes);
  // Keeps the recording from refusing too early: one more chunk, with 64 bytes allowed for the
  // upkeep of each, would have passed the bound.
  EXPECT_GT((taken + 1) * (chunk.size() + 64), ShownContentRecording::kMaxBytes);
  CallLog replayed;
  recording.Replay(replayed);
  // The refused chunk leaves those already taken intact, and each comes back as a call of its own,
  // not joined with its neighbours.
  EXPECT_EQ(replayed.calls.size(), taken);
}

}  // namespace
}  // namespace velmorin::readable
