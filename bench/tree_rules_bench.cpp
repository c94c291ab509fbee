// The readable reading's tree rules on the tokens of generated pages: a typical page
// (headings, paragraphs with links and emphasis, lists, a table) and the adversarial shapes
// (a million unclosed divs, a million nested b, 100 MB in one table cell). Each is measured
// with the tokenizer in front (bytes of the page per second) and alone, on tokens recorded
// beforehand, with the peak resident memory.
// Run: cmake --preset bench && cmake --build --preset bench &&
//      build/bench/bench/tree_rules_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/readable/html_tokenizer.h"
#include "engine/readable/tree_rules.h"

namespace {

using namespace velmorin::readable;

class DiscardingSink final : public ShownContentSink {
 public:
  void Open(const OpenElement&) override { ++opened; }
  void Close(Element) override {}
  void Text(std::string_view utf8) override { shown += utf8.size(); }
  void End() override {}
  std::size_t opened = 0, shown = 0;
};

// Tokens kept whole (names and texts copied), to feed the rules alone.
class TokenRecorder final : public TokenSink {
 public:
  struct Kept {
    TokenKind kind;
    std::string name, text;
    std::vector<std::pair<std::string, std::string>> attributes;
    bool self_closing;
  };
  void Take(const Token& token) override {
    Kept& kept = tokens.emplace_back();
    kept.kind = token.kind;
    kept.name = token.name;
    kept.text = token.text;
    kept.self_closing = token.self_closing;
    for (const Attribute& attribute : token.attributes) {
      kept.attributes.emplace_back(attribute.name, attribute.value);
    }
  }
  std::vector<Kept> tokens;
};

class NoControl final : public TokenizerControl {
 public:
  void SwitchTo(ContentState, std::string_view) override {}
  void AllowCdata(bool) override {}
};

std::string TypicalPage(std::size_t bytes) {
  std::string page =
      "<!DOCTYPE html><html lang=en><head><title>A page</title>"
      "<style>p { margin: 0 }</style><script>var x = 1 < 2;</script></head><body>";
  int n = 0;
  while (page.size() < bytes) {
    ++n;
    page += "<h2 id=s" + std::to_string(n) + ">Section " + std::to_string(n) + "</h2>\n";
    page += "<p>Some text with <a href=\"/x/" + std::to_string(n) +
            "\">a link</a>, <em>emphasis</em> and <b>bold</b> words &amp; a reference.\n"
            "More of the paragraph follows here, long enough to be a typical run of text.</p>\n";
    page += "<ul><li>one<li>two<li>three</ul>\n";
    page +=
        "<table class=t><tr><th>Name<th>Value</tr><tr><td>a<td>1</tr><tr><td>b<td>2</tr></table>\n";
    page += "<div class=note><p>A note<br>on two lines</div>\n";
  }
  return page + "</body></html>";
}

std::string Repeated(std::string_view piece, std::size_t times, std::string_view before = {}) {
  std::string page(before);
  page.reserve(page.size() + piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) page += piece;
  return page;
}

// Each page made when first asked for, so that a run of one shape holds only its own page.
const std::string& PageOf(int shape) {
  switch (shape) {
    case 0: {
      static const std::string page = TypicalPage(8 << 20);
      return page;
    }
    case 1: {
      static const std::string page = Repeated("<div>x", 1'000'000);
      return page;
    }
    case 2: {
      static const std::string page = Repeated("<b>x", 1'000'000);
      return page;
    }
    case 3: {
      static const std::string page = Repeated(std::string(1 << 20, 'x'), 100, "<table><tr><td>");
      return page;
    }
    default: {
      // A page of the reader's choice: VELMORIN_BENCH_FILE.
      static const std::string page = [] {
        std::string read;
        const char* name = std::getenv("VELMORIN_BENCH_FILE");
        if (std::FILE* file = name != nullptr ? std::fopen(name, "rb") : nullptr) {
          char buffer[1 << 16];
          for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            read.append(buffer, n);
          }
          std::fclose(file);
        }
        return read;
      }();
      return page;
    }
  }
}

const char* const kShapes[] = {"typical", "million_divs", "million_nested_b", "100MB_in_a_cell",
                               "VELMORIN_BENCH_FILE"};

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void WithTokenizer(benchmark::State& state) {
  const std::string& page = PageOf(static_cast<int>(state.range(0)));
  state.SetLabel(kShapes[static_cast<std::size_t>(state.range(0))]);
  for (auto _ : state) {
    HtmlTokenizer tokenizer;
    DiscardingSink sink;
    TreeRules rules(tokenizer, sink);
    for (std::size_t at = 0; at < page.size(); at += 1 << 16) {
      tokenizer.Feed(std::string_view(page).substr(at, 1 << 16), rules);
    }
    tokenizer.Finish(rules);
    benchmark::DoNotOptimize(sink.shown);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void RulesAlone(benchmark::State& state) {
  const std::string& page = PageOf(static_cast<int>(state.range(0)));
  state.SetLabel(kShapes[static_cast<std::size_t>(state.range(0))]);
  // Raw text states are switched by the rules: record with them in front.
  HtmlTokenizer tokenizer;
  TokenRecorder recorder;
  {
    class Both final : public TokenSink {
     public:
      Both(TokenSink& a, TokenSink& b) : a_(a), b_(b) {}
      void Take(const Token& token) override {
        a_.Take(token);
        b_.Take(token);
      }

     private:
      TokenSink& a_;
      TokenSink& b_;
    };
    DiscardingSink discard;
    TreeRules rules(tokenizer, discard);
    Both both(rules, recorder);
    tokenizer.Feed(page, both);
    tokenizer.Finish(both);
  }
  std::vector<Attribute> attributes;
  for (auto _ : state) {
    NoControl control;
    DiscardingSink sink;
    TreeRules rules(control, sink);
    for (const TokenRecorder::Kept& kept : recorder.tokens) {
      attributes.clear();
      for (const auto& [name, value] : kept.attributes) attributes.push_back({name, value});
      Token token;
      token.kind = kept.kind;
      token.name = kept.name;
      token.text = kept.text;
      token.attributes = attributes;
      token.self_closing = kept.self_closing;
      rules.Take(token);
    }
    benchmark::DoNotOptimize(sink.shown);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
  state.counters["tokens"] = static_cast<double>(recorder.tokens.size());
}

BENCHMARK(WithTokenizer)
    ->DenseRange(0, std::getenv("VELMORIN_BENCH_FILE") != nullptr ? 4 : 3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RulesAlone)
    ->DenseRange(0, 2)
    ->Arg(std::getenv("VELMORIN_BENCH_FILE") != nullptr ? 4 : 0)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
