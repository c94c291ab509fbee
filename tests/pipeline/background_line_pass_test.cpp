#include "pipeline/background_line_pass.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "engine/conversion_loop.h"
#include "engine/engine_harness.h"
#include "engine/line_pass.h"
#include "engine/random_page.h"
#include "frontend/conversion_threads.h"
#include "thread_start_limit.h"

namespace velmorin::pipeline {
namespace {

using engine::Converter;

// Converts `page` with the lines built on the line pass's thread.
void ConvertInBackground(std::string_view page, float width, bool centring, std::size_t handover,
                         engine::LineSink& sink) {
  engine::LinePass pass({width, centring}, sink);
  frontend::ConversionThreads threads;
  BackgroundLinePass lines(pass, threads);
  Converter converter(lines, handover);
  for (std::size_t at = 0; at < page.size(); at += 4096) converter.Feed(page.substr(at, 4096));
  converter.Finish();
}

// Without a thread the steps are carried out as they are handed over: the same text.
TEST(BackgroundLinePassTest, WithoutThreadsTheLinesAreBuiltInPlace) {
  if (!testing::ThreadStartLimit::Available()) GTEST_SKIP() << "needs failing_thread_start";
  const testing::ThreadStartLimit no_threads(0);
  std::mt19937 random(20270101);
  std::string page;
  for (int i = 0; i < 40; ++i) page += testing::RandomPage(random);
  for (const std::size_t handover : {std::size_t{1}, std::size_t{5000}}) {
    testing::RecordingSink sink;
    ConvertInBackground(page, 40, true, handover, sink);
    EXPECT_EQ(sink.Raw(), testing::ConvertWithEngine(page, 40, true));
  }
}

TEST(BackgroundLinePassTest, WritesWhatTheLinesBuiltInPlaceWrite) {
  std::mt19937 random(20261225);
  for (int round = 0; round < 200; ++round) {
    std::string page;
    for (int i = 0; i < 20; ++i) page += testing::RandomPage(random);
    const std::size_t handover = round % 2 == 0 ? 1 : 5000;
    testing::RecordingSink sink;
    ConvertInBackground(page, 40, true, handover, sink);
    if (sink.Raw() != testing::ConvertWithEngine(page, 40, true)) {
      ADD_FAILURE() << "round " << round;
      return;
    }
  }
}

// Fails at the n-th line written, as a full disk would.
class FailingSink : public engine::LineSink {
 public:
  explicit FailingSink(int lines) : lines_left_(lines) {}
  void Write(std::string_view bytes) override { written_.append(bytes); }
  void EndLine() override {
    if (--lines_left_ < 0) throw std::runtime_error("no room");
    written_.append("\r\n");
  }
  std::string written_;

 private:
  int lines_left_;
};

std::string Paragraphs(int count) {
  std::string page = "<html>";
  for (int i = 0; i < count; ++i) page += "<p>paragraph " + std::to_string(i) + "</p>\n";
  return page;
}

// A failure on the line pass's thread is thrown again on the converting thread, at a later
// hand-over or at the end, as the same exception; nothing after it is written.
TEST(BackgroundLinePassTest, AFailedWriteIsThrownOnTheConvertingThread) {
  const std::string page = Paragraphs(20000);
  const std::string whole = testing::ConvertWithEngine(page, 70, false);
  for (const std::size_t handover : {std::size_t{1}, std::size_t{1} << 16, std::size_t{1} << 30}) {
    SCOPED_TRACE(handover);
    FailingSink sink(100);
    EXPECT_THROW(ConvertInBackground(page, 70, false, handover, sink), std::runtime_error);
    EXPECT_EQ(whole.rfind(sink.written_, 0), 0u) << "not a beginning of the text";
    EXPECT_LT(sink.written_.size(), whole.size());
  }
}

// When the conversion ends by an exception of its own (a keyboard break), the line pass
// finishes what was handed over and stops: no hang, and what was written begins the text.
TEST(BackgroundLinePassTest, AConversionCutShortStopsTheThread) {
  const std::string page = Paragraphs(5000);
  const std::string whole = testing::ConvertWithEngine(page, 70, false);
  testing::RecordingSink sink;
  try {
    engine::LinePass pass({70, false}, sink);
    frontend::ConversionThreads threads;
    BackgroundLinePass lines(pass, threads);
    Converter converter(lines, 1);
    converter.Feed(std::string_view(page).substr(0, page.size() / 2));
    throw std::runtime_error("break");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(sink.Raw().empty());
  EXPECT_EQ(whole.rfind(sink.Raw(), 0), 0u);
}

}  // namespace
}  // namespace velmorin::pipeline
