/*
 * Checks that Convert, offered slices and threads, writes the same readable text as a
 * ReadableConverter fed the whole page in one call. Both paths probe the page for its encoding and
 * use the same {60, true} settings, so a difference in text points at the pipeline. The progress
 * each run records is compared as well.
 */
#include "pipeline/conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "engine/engine_harness.h"
#include "engine/page_encoding_probe.h"
#include "engine/readable/readable_converter.h"
#include "frontend/conversion_threads.h"
#include "string_slices.h"

namespace velmorin::pipeline {
namespace {

using testing::RecordingProgress;
using testing::RecordingSink;
using testing::StringSource;

using testing::StringSlices;

struct Converted {
  std::string text;
  std::vector<std::uint64_t> progress;
};

// `page` through Convert, offered slices and all cores, as both command lines call it.
Converted ThroughThePipeline(std::string_view page, bool unicode, bool readable) {
  StringSource probe(page);
  // The probe reads from a source of its own, so `bytes` is still at its start when Convert gets
  // it.
  const text::ByteOrderMark encoding = engine::ProbePageEncoding(probe);
  ConversionRequest request{{60, true}, std::nullopt, std::nullopt};
  if (unicode) request.unicode = encoding;
  // With both options set the result is readable text in UTF-8; with this one alone it is CP437.
  if (readable) request.readable = encoding;
  StringSource bytes(page);
  StringSlices slices(page);
  RecordingSink sink;
  // The added 1 keeps the step above zero for a page under 16 bytes.
  RecordingProgress progress(page.size() / 16 + 1);
  frontend::ConversionThreads threads;
  Convert(request, {bytes, &slices, page.size()}, {sink, true}, progress, threads, [] {});
  return {sink.Raw(), progress.seen};
}

std::string ReadableAlone(std::string_view page, readable::ReadableText text) {
  StringSource probe(page);
  RecordingSink sink;
  readable::ReadableConverter converter(engine::ProbePageEncoding(probe), {60, true}, text, sink);
  converter.Feed(page);
  converter.Finish();
  return sink.Raw();
}

// Large enough for slices, were they taken.
std::string LargePage() {
  std::string page = "<title>T\xC3\xB6</title><center>K\xC3\xB6ln</center>";
  // Stops at the first size of 5,242,880 bytes or more, so the page ends on a whole block.
  while (page.size() < (std::size_t{5} << 20)) {
    page +=
        "<h2>Part</h2><p>Some words of a paragraph \xE2\x80\xA6 and more words.</p><ul>"
        "<li>one<li>two</ul><pre>a\tb</pre>";
  }
  return page;
}

TEST(ConversionTest, TheReadableReadingIsTheSingleConversionWithProgress) {
  const std::string page = LargePage();
  const Converted cp437 = ThroughThePipeline(page, false, true);
  const Converted utf8 = ThroughThePipeline(page, true, true);
  EXPECT_EQ(cp437.text, ReadableAlone(page, readable::ReadableText::kCp437));
  EXPECT_EQ(utf8.text, ReadableAlone(page, readable::ReadableText::kUtf8));
  // The ö is one byte in CP437 and two in UTF-8, so equal texts would mean the unicode option was
  // ignored.
  EXPECT_NE(cp437.text, utf8.text);
  // Told of the same bytes as the /Unicode conversion, which takes the single path too.
  const Converted unicode = ThroughThePipeline(page, true, false);
  EXPECT_EQ(cp437.progress, unicode.progress);
  EXPECT_EQ(utf8.progress, unicode.progress);
  EXPECT_NE(cp437.text, unicode.text);
}

}  // namespace
}  // namespace velmorin::pipeline
