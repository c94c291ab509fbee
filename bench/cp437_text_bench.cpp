// The readable reading's code page 437 text: the shown text brought to the code page before
// the layout (Cp437ShownContent), and the layout's lines written as its bytes (Cp437Lines), on
// text of three kinds: ASCII with its line feeds (the fast path), Latin letters the code page
// has, and typographic punctuation and letters it lacks (their forms). Bytes per second of the
// UTF-8 that goes in.
// Run: cmake --preset bench && cmake --build --preset bench &&
//      build/bench/bench/cp437_text_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/line_sink.h"
#include "engine/readable/cp437_lines.h"
#include "engine/readable/cp437_shown_content.h"

namespace {

using velmorin::readable::Attribute;
using velmorin::readable::Cp437Lines;
using velmorin::readable::Cp437ShownContent;
using velmorin::readable::Element;
using velmorin::readable::OpenElement;
using velmorin::readable::ShownContentSink;

class CountedContent final : public ShownContentSink {
 public:
  void Open(const OpenElement& /*element*/) override {}
  void Close(Element /*element*/) override {}
  void Text(std::string_view utf8) override { bytes += utf8.size(); }
  void End() override {}
  std::size_t bytes = 0;
};

class CountedFile final : public velmorin::engine::LineSink {
 public:
  void Write(std::string_view bytes_written) override { bytes += bytes_written.size(); }
  void EndLine() override { bytes += 2; }
  void WriteLines(std::string_view lines) override { bytes += lines.size(); }
  std::size_t bytes = 0;
};

// About 64 KiB of text made of `line` repeated, as the tokenizer hands text over.
std::string TextOf(std::string_view line) {
  std::string text;
  while (text.size() < (std::size_t{64} << 10)) text += line;
  return text;
}

const char* const kKinds[] = {
    "The quick brown fox jumps over the lazy dog, and then it runs off again.\n",
    "K\xC3\xB6ln, M\xC3\xBCnchen und Z\xC3\xBCrich: \xC3\xA9t\xC3\xA9 \xC3\xA0 la "
    "fran\xC3\xA7"
    "aise, a\xC3\xB1o.\n",
    "\xE2\x80\x9C"
    "Don\xE2\x80\x99t\xE2\x80\x9D \xE2\x80\x94 Erd\xC5\x91s \xEF\xAC\x81nds "
    "\xE2\x80\xA6 \xE4\xB8\xAD\xE6\x96\x87 ok.\n",
};

void BM_ShownText(benchmark::State& state) {
  const std::string text = TextOf(kKinds[state.range(0)]);
  CountedContent counted;
  Cp437ShownContent content(counted);
  for (auto _ : state) {
    content.Text(text);
    benchmark::DoNotOptimize(counted.bytes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ShownText)->Arg(0)->Arg(1)->Arg(2);

void BM_ShownAttributes(benchmark::State& state) {
  const Attribute attributes[] = {{"href", "https://example.org/a/page.html"},
                                  {"alt", "A photo of the harbour"},
                                  {"class", "figure wide"}};
  CountedContent counted;
  Cp437ShownContent content(counted);
  for (auto _ : state) {
    content.Open({Element::kImage, "img", attributes, false});
    benchmark::DoNotOptimize(counted.bytes);
  }
}
BENCHMARK(BM_ShownAttributes);

// The lines as the layout writes them: blocks of whole lines, ASCII or box drawing and letters.
void BM_Lines(benchmark::State& state) {
  const std::string line = state.range(0) == 0
                               ? "The quick brown fox jumps over the lazy dog, and then it."
                               : "\xE2\x94\x80\xE2\x94\x80 K\xC3\xB6ln, caf\xC3\xA9 \xE2\x88\x99 "
                                 "na\xC3\xAFve \xE2\x95\x90\xE2\x95\x90";
  const std::string block = TextOf(line + "\r\n");
  CountedFile counted;
  Cp437Lines lines(counted);
  for (auto _ : state) {
    lines.WriteLines(block);
    benchmark::DoNotOptimize(counted.bytes);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}
BENCHMARK(BM_Lines)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
