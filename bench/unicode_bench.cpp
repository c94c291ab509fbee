// The /Unicode conversion beside the default one, on the same bytes: a whole conversion on
// one thread (both passes, as into a pipe), and each pass alone (the mark-up pass with its
// steps counted; the line pass on steps recorded beforehand), as the two threads of a run into
// a regular file do them side by side. Also generated pages of today's kinds (UTF-8 with
// Greek, Chinese and typographic punctuation, Windows-1252), at two sizes ten times apart for
// linearity, with the peak resident memory.
// Run: cmake --preset bench && cmake --build --preset bench &&
//      VELMORIN_BENCH_FILE=page.htm build/bench/bench/unicode_bench --benchmark_repetitions=5
// (the minimum of the repetitions is reported as "_min").

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/conversion_loop.h"
#include "engine/line_pass.h"
#include "engine/page_encoding_probe.h"
#include "engine/unicode_converter.h"

namespace {

using velmorin::engine::ByteSource;
using velmorin::engine::LineSink;
using velmorin::engine::StepSink;

class FileSource : public ByteSource {
 public:
  explicit FileSource(const char* path) : in_(std::fopen(path, "rb")) {}
  ~FileSource() override {
    if (in_ != nullptr) std::fclose(in_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  std::size_t Read(std::span<char> buffer) override {
    return in_ == nullptr ? 0 : std::fread(buffer.data(), 1, buffer.size(), in_);
  }

 private:
  std::FILE* in_;
};

// A page held in memory.
class StringSource : public ByteSource {
 public:
  explicit StringSource(const std::string& bytes) : bytes_(bytes) {}
  std::size_t Read(std::span<char> buffer) override {
    const std::size_t n = std::min(buffer.size(), bytes_.size() - at_);
    std::memcpy(buffer.data(), bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

class CountingSink : public LineSink {
 public:
  void Write(std::string_view bytes) override { written_ += bytes.size(); }
  void EndLine() override { written_ += 2; }
  std::uint64_t written_ = 0;
};

class IgnoredProgress : public velmorin::engine::ProgressListener {
 public:
  std::uint64_t OnProgress(std::uint64_t) override { return 0; }
};

class StepRecorder : public StepSink {
 public:
  explicit StepRecorder(bool recording) : recording_(recording) {}
  std::string Take(std::string steps) override {
    size_ += steps.size();
    if (recording_) recorded_.push_back(steps);
    return steps;
  }
  bool recording_;
  std::uint64_t size_ = 0;
  std::vector<std::string> recorded_;
};

constexpr std::size_t kHandoverInput = std::size_t{1} << 18;

std::string ReadWhole(const char* path) {
  std::string bytes;
  FileSource source(path);
  std::vector<char> buffer(1 << 16);
  for (std::size_t n; (n = source.Read(buffer)) > 0;) bytes.append(buffer.data(), n);
  return bytes;
}

// The page converted, its steps going to `steps`; `unicode` picks the conversion (its
// encoding probed first, as the program does).
void Convert(const std::string& page, bool unicode, StepSink& steps, std::size_t handover) {
  StringSource source(page);
  IgnoredProgress progress;
  std::uint64_t remaining = page.size();
  if (unicode) {
    StringSource probe(page);
    const velmorin::text::ByteOrderMark encoding = velmorin::engine::ProbePageEncoding(probe);
    velmorin::engine::UnicodeConverter converter(encoding, steps, handover);
    velmorin::engine::RunConversionLoop(converter, source, progress, remaining);
  } else {
    velmorin::engine::Converter converter(steps, handover);
    velmorin::engine::RunConversionLoop(converter, source, progress, remaining);
  }
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Both passes on this thread.
void Whole(benchmark::State& state, const std::string& page, bool unicode) {
  for (auto _ : state) {
    CountingSink sink;
    if (unicode) {
      velmorin::engine::UnicodeLinePass lines({70.0f, false}, sink);
      Convert(page, true, lines, velmorin::engine::LinePass::kInlineHandoverInput);
    } else {
      velmorin::engine::LinePass lines({70.0f, false}, sink);
      Convert(page, false, lines, velmorin::engine::LinePass::kInlineHandoverInput);
    }
    benchmark::DoNotOptimize(sink.written_);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void MarkupPass(benchmark::State& state, const std::string& page, bool unicode) {
  for (auto _ : state) {
    StepRecorder steps(false);
    Convert(page, unicode, steps, kHandoverInput);
    benchmark::DoNotOptimize(steps.size_);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

void LinePass(benchmark::State& state, const std::string& page, bool unicode) {
  StepRecorder steps(true);
  Convert(page, unicode, steps, kHandoverInput);
  for (auto _ : state) {
    CountingSink sink;
    if (unicode) {
      velmorin::engine::UnicodeLinePass pass({70.0f, false}, sink);
      for (const std::string& piece : steps.recorded_) pass.Replay(piece);
    } else {
      velmorin::engine::LinePass pass({70.0f, false}, sink);
      for (const std::string& piece : steps.recorded_) pass.Replay(piece);
    }
    benchmark::DoNotOptimize(sink.written_);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}

const std::string& BenchFile() {
  static const std::string page = [] {
    const char* path = std::getenv("VELMORIN_BENCH_FILE");
    return path == nullptr ? std::string() : ReadWhole(path);
  }();
  return page;
}

// Pages of today: blocks in random order up to `size` bytes, after a declaration.
std::string GeneratedPage(const std::string& opening, const std::vector<std::string>& blocks,
                          std::size_t size) {
  std::mt19937 random(437);
  std::uniform_int_distribution<std::size_t> pick(0, blocks.size() - 1);
  std::string page = opening;
  while (page.size() < size) page += blocks[pick(random)];
  return page;
}

std::vector<std::string> Utf8Blocks() {
  return {
      "<h2 class=\"section\">Getting started — the tools</h2>\n",
      "<p>The quick brown fox doesn’t jump over the lazy dog; “quotes” and café &amp; "
      "cr&egrave;me, see <a href=\"https://example.com/page.html\">the page</a>&nbsp;…</p>\n",
      "<p>Ελλάδα είναι μια χώρα της νοτιοανατολικής Ευρώπης, με πρωτεύουσα την Αθήνα.</p>\n",
      "<p>中文维基百科是维基百科的中文版本，由非营利组织维基媒体基金会运营。</p>\n",
      "<table>\n<tr><td>Name</td><td>Value</td></tr>\n<tr><td>width</td><td>70</td></tr>\n</"
      "table>\n",
      "<ul>\n<li>First item &#8211; more</li>\n<li>Second item with <i>emphasis</i></li>\n</ul>\n",
      "<div id=\"footer\"><!-- generated --><span>&copy; 2026 Ångström &lt;info&gt;</span></div>\n",
  };
}

const std::string& Utf8Page(std::size_t size) {
  static std::string small, large;
  std::string& page = size < (std::size_t{64} << 20) ? small : large;
  if (page.empty())
    page =
        GeneratedPage("<meta charset=\"utf-8\"><html><title>t</title><body>\n", Utf8Blocks(), size);
  return page;
}

void BM_FileWhole(benchmark::State& state) {
  if (BenchFile().empty())
    state.SkipWithError("set VELMORIN_BENCH_FILE to the HTML file to convert");
  Whole(state, BenchFile(), state.range(0) != 0);
}
void BM_FileMarkupPass(benchmark::State& state) {
  if (BenchFile().empty())
    state.SkipWithError("set VELMORIN_BENCH_FILE to the HTML file to convert");
  MarkupPass(state, BenchFile(), state.range(0) != 0);
}
void BM_FileLinePass(benchmark::State& state) {
  if (BenchFile().empty())
    state.SkipWithError("set VELMORIN_BENCH_FILE to the HTML file to convert");
  LinePass(state, BenchFile(), state.range(0) != 0);
}
// Today's page, 10 MB and 100 MB.
void BM_Utf8Page(benchmark::State& state) {
  Whole(state, Utf8Page(static_cast<std::size_t>(state.range(1)) << 20), state.range(0) != 0);
}

double Min(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

// Arg 0: the default conversion, 1: /Unicode.
BENCHMARK(BM_FileWhole)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ComputeStatistics("min", Min);
BENCHMARK(BM_FileMarkupPass)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ComputeStatistics("min", Min);
BENCHMARK(BM_FileLinePass)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ComputeStatistics("min", Min);
BENCHMARK(BM_Utf8Page)
    ->Args({0, 10})
    ->Args({1, 10})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ComputeStatistics("min", Min);

}  // namespace

BENCHMARK_MAIN();
