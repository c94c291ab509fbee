// The readable reading's HTML tokenizer alone, fed in pieces of 64 KiB as the decoder hands
// them over, into a sink that only counts (and switches the content states as the tree rules
// do): a generated page of today's kinds, and the adversarial shapes (tags, references, one
// comment, value, name or tag of 100 MB). Every shape but the page is streamed, so the peak
// resident memory is the tokenizer's own; run one shape at a time to read it:
//   cmake --preset bench && cmake --build --preset bench &&
//   build/bench/bench/html_tokenizer_bench --benchmark_filter=Comment
// (VELMORIN_BENCH_FILE=page.htm adds that page, repeated to 100 MB.)

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "content_switching_sink.h"
#include "engine/readable/html_tokenizer.h"
#include "pieces_of_text.h"

namespace {

using velmorin::readable::HtmlTokenizer;
using velmorin::readable::Token;
using velmorin::readable::TokenKind;
using velmorin::readable::TokenSink;

constexpr std::size_t kPiece = std::size_t{64} * 1024;
constexpr std::size_t kShapeSize = std::size_t{100} * 1024 * 1024;

class CountingSink final : public TokenSink {
 public:
  void Take(const Token& token) override {
    ++tokens;
    text_bytes += token.text.size();
    attributes += token.attributes.size();
  }
  std::size_t tokens = 0, text_bytes = 0, attributes = 0;
};

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A shape: `opening`, then `body` (a whole number of units) again and again up to about
// kShapeSize bytes, then `closing`.
struct Shape {
  std::string opening;
  std::string body;
  std::string closing;
};

std::string Repeated(std::string_view unit, std::size_t size) {
  std::string body;
  while (body.size() + unit.size() <= size) body.append(unit);
  return body;
}

std::size_t Tokenize(const Shape& shape, std::size_t repeats) {
  HtmlTokenizer tokenizer;
  CountingSink counts;
  velmorin::testing::ContentSwitchingSink sink(tokenizer, counts);
  tokenizer.Feed(shape.opening, sink);
  for (std::size_t i = 0; i < repeats; ++i) {
    velmorin::testing::FeedInPieces(shape.body, kPiece,
                                    [&](std::string_view text) { tokenizer.Feed(text, sink); });
  }
  tokenizer.Feed(shape.closing, sink);
  tokenizer.Finish(sink);
  return counts.tokens + counts.text_bytes + counts.attributes;
}

void Run(benchmark::State& state, const Shape& shape) {
  const std::size_t repeats = std::max<std::size_t>(1, kShapeSize / shape.body.size());
  for (auto _ : state) benchmark::DoNotOptimize(Tokenize(shape, repeats));
  const std::size_t size =
      shape.opening.size() + repeats * shape.body.size() + shape.closing.size();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// A page of today: blocks of text, links, lists, tables, scripts, styles, comments, code and
// text in Greek and Chinese, in random order, 4 MiB repeated.
std::string TypicalPage() {
  const std::vector<std::string> blocks = {
      "<div class=\"post\" id=\"p1\"><h2 id=\"s1\">A heading of the page</h2>\n<p>Some "
      "paragraph text with <a href=\"https://example.com/path/to/page?x=1&amp;y=2\" "
      "class=\"link\">a link</a>, <em>emphasis</em>, <strong>strong words</strong> and "
      "&ldquo;quotes&rdquo; &mdash; in K&ouml;ln and elsewhere, written as people write "
      "on the web today, sentence after sentence of it.</p></div>\n",
      "<ul class=\"menu\">\n  <li><a href=\"/one\">One item</a></li>\n  <li><a "
      "href=\"/two\">Two items</a></li>\n  <li><a href=\"/three\">Three items</a></li>\n</ul>\n",
      "<script type=\"text/javascript\">\nvar x = 1;\nif (a < b && c > d) { "
      "document.write(\"<div>\" + x + \"<\\/div>\"); }\n</script>\n",
      "<style>\n.a > .b { color: red; margin: 0 auto; }\n@media (max-width: 600px) { .c { "
      "display: none; } }\n</style>\n",
      "<table class=\"data\"><tr><th>Name</th><th>Value</th></tr><tr><td>Cell</td><td "
      "align=\"right\">12,345</td></tr></table>\n",
      "<!-- a comment left by the page's tools: build 1234 -->\n",
      "<pre><code>int main() {\n  return a &lt; b ? 0 : 1;\n}\n</code></pre>\n",
      "<p lang=\"el\">Ελληνικά: ένα κείμενο με τόνους και σημεία στίξης.</p>\n<p "
      "lang=\"zh\">中文文本，标点符号。这是一个段落。</p>\n",
      "<img src=\"/images/picture.png\" alt=\"A picture\" width=\"640\" height=\"480\"><br>\n",
  };
  std::mt19937 random(24);
  std::string body;
  while (body.size() < std::size_t{4} * 1024 * 1024) {
    body.append(blocks[random() % blocks.size()]);
  }
  return body;
}

void BM_TypicalPage(benchmark::State& state) {
  static const Shape shape{"<!DOCTYPE html><html><head><title>A page</title></head><body>",
                           TypicalPage(), "</body></html>"};
  Run(state, shape);
}

// The page of VELMORIN_BENCH_FILE (UTF-8), when it is set, repeated as the shapes are.
void BM_File(benchmark::State& state) {
  static const std::string page = [] {
    std::string bytes;
    if (const char* path = std::getenv("VELMORIN_BENCH_FILE")) {
      if (std::FILE* in = std::fopen(path, "rb")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
          bytes.append(buffer, n);
        }
        std::fclose(in);
      }
    }
    return bytes;
  }();
  if (page.empty()) {
    state.SkipWithError("VELMORIN_BENCH_FILE names no page");
    return;
  }
  static const Shape shape{"", page, ""};
  Run(state, shape);
}

void BM_AnchorRuns(benchmark::State& state) {
  static const Shape shape{"", Repeated("<a>x</a>", kPiece), ""};
  Run(state, shape);
}

void BM_ReferenceRuns(benchmark::State& state) {
  static const Shape shape{"", Repeated("&ouml;", kPiece), ""};
  Run(state, shape);
}

void BM_LongComment(benchmark::State& state) {
  static const Shape shape{"<!--", Repeated("a comment - ", kPiece), "-->"};
  Run(state, shape);
}

void BM_LongAttributeValue(benchmark::State& state) {
  static const Shape shape{"<a href=\"", Repeated("x/y?z=1 ", kPiece), "\">"};
  Run(state, shape);
}

void BM_LongTagName(benchmark::State& state) {
  static const Shape shape{"<", Repeated("abcdefgh", kPiece), ">"};
  Run(state, shape);
}

void BM_ManyAttributes(benchmark::State& state) {
  std::string unit;
  for (int i = 0; unit.size() < kPiece - 16; ++i) unit += " a" + std::to_string(i) + "=1";
  static const Shape shape{"<div", unit, ">"};
  Run(state, shape);
}

void BM_ScriptData(benchmark::State& state) {
  static const Shape shape{"<script>", Repeated("if (a<b) x--; ", kPiece), "</script>"};
  Run(state, shape);
}

}  // namespace

BENCHMARK(BM_TypicalPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongComment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongAttributeValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongTagName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyAttributes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptData)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
