// Engine throughput and peak memory on three kinds of input, each generated as it is read so
// that the memory figure is the engine's own:
//   typical     realistic mark-up: headings, paragraphs, links, tables, entities, CR LF
//   paragraph   one paragraph of words without a tag after the document opens
//   entity      an "&" that no ";" ever ends, then the same words
//   and inputs built to be slow, one step per byte or nearly.
// Run: cmake --preset bench && cmake --build --preset bench && build/bench/bench/engine_bench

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

namespace {

using velmorin::engine::ByteSource;
using velmorin::engine::Converter;
using velmorin::engine::LinePass;
using velmorin::engine::LineSink;
using velmorin::engine::ProgressListener;

constexpr std::uint64_t kInputBytes = std::uint64_t{256} << 20;

// An opening, then a body of `blocks` in random order, produced until `total` bytes. The body
// repeats a tape of about a mebibyte, so producing it costs next to nothing beside the engine.
class GeneratedSource : public ByteSource {
 public:
  GeneratedSource(std::string opening, const std::vector<std::string>& blocks, std::uint64_t total)
      : opening_(std::move(opening)), left_(total) {
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> pick(0, blocks.size() - 1);
    while (tape_.size() < (std::size_t{1} << 20)) tape_ += blocks[pick(random)];
  }

  std::size_t Read(std::span<char> buffer) override {
    std::size_t filled = 0;
    while (filled < buffer.size() && left_ > 0) {
      const std::string& from = opened_ ? tape_ : opening_;
      const std::size_t n = static_cast<std::size_t>(
          std::min<std::uint64_t>({buffer.size() - filled, from.size() - at_, left_}));
      std::memcpy(buffer.data() + filled, from.data() + at_, n);
      filled += n;
      at_ += n;
      left_ -= n;
      if (at_ == from.size()) {
        opened_ = true;
        at_ = 0;
      }
    }
    return filled;
  }

 private:
  std::string opening_;
  std::string tape_;
  bool opened_ = false;
  std::size_t at_ = 0;
  std::uint64_t left_;
};

// A file on disk, read a buffer at a time (VELMORIN_BENCH_FILE names it), so the engine can be
// timed on the same bytes as a whole run of the program.
class FileSource : public ByteSource {
 public:
  explicit FileSource(const char* path) : in_(std::fopen(path, "rb")) {}
  ~FileSource() override {
    if (in_ != nullptr) std::fclose(in_);
  }
  std::size_t Read(std::span<char> buffer) override {
    return in_ == nullptr ? 0 : std::fread(buffer.data(), 1, buffer.size(), in_);
  }
  std::uint64_t Size() const {
    if (in_ == nullptr) return 0;
    std::fseek(in_, 0, SEEK_END);
    const long size = std::ftell(in_);
    std::fseek(in_, 0, SEEK_SET);
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
  }

 private:
  std::FILE* in_;
};

class CountingSink : public LineSink {
 public:
  void Write(std::string_view bytes) override { written_ += bytes.size(); }
  void EndLine() override { written_ += 2; }
  void WriteLines(std::string_view lines) override { written_ += lines.size(); }
  std::uint64_t written_ = 0;
};

// Asks where a percentage of the input changes, as the progress display does.
class PercentProgress : public ProgressListener {
 public:
  explicit PercentProgress(std::uint64_t size) : size_(size) {}
  std::uint64_t OnProgress(std::uint64_t remaining) override {
    const std::uint64_t done = size_ - remaining;
    const std::uint64_t next_percent = done * 100 / size_ + 1;
    const std::uint64_t next_done = (next_percent * size_ + 99) / 100;
    return next_done >= size_ ? 0 : size_ - next_done;
  }

 private:
  std::uint64_t size_;
};

std::vector<std::string> TypicalBlocks() {
  return {
      "<h2 class=\"section\">Getting started with the tools</h2>\r\n",
      "<p>The quick brown fox jumps over the lazy dog. Sm&ouml;rg&aring;sbord and caf&eacute;\r\n"
      "are words that <b>travel</b> well; see <a href=\"http://example.com/page.html\">the "
      "page</a> for more.</p>\r\n",
      "<table border=\"1\">\r\n<tr><td>Name</td><td>Value</td></tr>\r\n<tr><td>width</td>"
      "<td>70</td></tr>\r\n</table>\r\n",
      "<ul>\r\n<li>First item &amp; more</li>\r\n<li>Second item with <i>emphasis</i></li>\r\n"
      "</ul>\r\n",
      "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
      "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
      "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat.<br>\r\n"
      "Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore.</p>\r\n",
      "<center><h1>A centred heading</h1></center>\r\n",
      "<div id=\"footer\"><!-- generated --><span style=\"font-size:small\">&copy; 2026 "
      "\xC5ngstr\xF6m &lt;info&gt;</span></div>\r\n",
  };
}

std::vector<std::string> Words() {
  return {"lorem ", "ipsum ", "dolor ", "sit ", "amet, ", "consectetur ", "adipiscing ", "elit "};
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Run(benchmark::State& state, const std::string& opening,
         const std::vector<std::string>& blocks) {
  std::uint64_t written = 0;
  for (auto _ : state) {
    GeneratedSource source(opening, blocks, kInputBytes);
    CountingSink sink;
    std::uint64_t remaining = kInputBytes;
    LinePass lines({70.0f, true}, sink);
    Converter converter(lines, LinePass::kInlineHandoverInput);
    PercentProgress progress(kInputBytes);
    velmorin::engine::RunConversionLoop(converter, source, progress, remaining);
    written = sink.written_;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kInputBytes));
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
  state.counters["output_MB"] = static_cast<double>(written) / 1048576.0;
}

// The two passes of a run into a regular file, each alone on the same file: the mark-up pass
// (steps counted, not carried out) and the line pass (on the steps recorded beforehand).
class StepCounter : public velmorin::engine::StepSink {
 public:
  std::string Take(std::string steps) override {
    size_ += steps.size();
    if (recording_) recorded_.push_back(steps);
    return steps;
  }
  bool recording_ = false;
  std::uint64_t size_ = 0;
  std::vector<std::string> recorded_;  // the pieces as handed over
};

// Bytes of input after which the steps are handed over, as in a run into a regular file.
constexpr std::size_t kHandoverInput = std::size_t{1} << 18;

const char* BenchFile(benchmark::State& state) {
  const char* path = std::getenv("VELMORIN_BENCH_FILE");
  if (path == nullptr) state.SkipWithError("set VELMORIN_BENCH_FILE to the HTML file to convert");
  return path;
}

// Converts the file, handing the steps to `steps` after every `handover` bytes of input;
// returns the file's size.
std::uint64_t ConvertFile(const char* path, velmorin::engine::StepSink& steps,
                          std::size_t handover) {
  FileSource source(path);
  const std::uint64_t size = source.Size();
  std::uint64_t remaining = size;
  Converter converter(steps, handover);
  PercentProgress progress(size == 0 ? 1 : size);
  velmorin::engine::RunConversionLoop(converter, source, progress, remaining);
  return size;
}

std::uint64_t RunMarkupPass(const char* path, StepCounter& steps) {
  return ConvertFile(path, steps, kHandoverInput);
}

// Both passes on one thread, as into a pipe.
void BM_File(benchmark::State& state) {
  const char* path = BenchFile(state);
  if (path == nullptr) return;
  std::uint64_t size = 0;
  for (auto _ : state) {
    CountingSink sink;
    LinePass lines({70.0f, true}, sink);
    size = ConvertFile(path, lines, LinePass::kInlineHandoverInput);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void BM_FileMarkupPass(benchmark::State& state) {
  const char* path = BenchFile(state);
  if (path == nullptr) return;
  std::uint64_t size = 0;
  for (auto _ : state) {
    StepCounter steps;
    size = RunMarkupPass(path, steps);
    benchmark::DoNotOptimize(steps.size_);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void BM_FileLinePass(benchmark::State& state) {
  const char* path = BenchFile(state);
  if (path == nullptr) return;
  StepCounter steps;
  steps.recording_ = true;
  const std::uint64_t size = RunMarkupPass(path, steps);
  for (auto _ : state) {
    CountingSink sink;
    LinePass pass({70.0f, true}, sink);
    for (const std::string& piece : steps.recorded_) pass.Replay(piece);
    benchmark::DoNotOptimize(sink.written_);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void BM_Typical(benchmark::State& state) {
  Run(state, "<html><head><title>Benchmark page</title></head><body>\r\n", TypicalBlocks());
}
void BM_OneParagraph(benchmark::State& state) {
  Run(state, "<html>", Words());
}
void BM_UnterminatedEntity(benchmark::State& state) {
  Run(state, "<html>x&", Words());
}

// Inputs built to be slow: every byte a step of its own.
void BM_OneLetterWords(benchmark::State& state) {
  Run(state, "<html>", {"a "});
}
void BM_DroppedBytes(benchmark::State& state) {
  Run(state, "<html>", {"\r\t\x01\xA0"});
}
void BM_TinyTags(benchmark::State& state) {
  Run(state, "<html><title>t</title>", {"<p>x", "<br>", "<b>"});
}
void BM_Entities(benchmark::State& state) {
  Run(state, "<html>", {"&auml;", "&amp;", "&;"});
}
void BM_LineFeeds(benchmark::State& state) {
  Run(state, "<html>", {"\n", " \n", "x\n"});
}
void BM_WordPerLine(benchmark::State& state) {
  Run(state, "<html>", {"x\n"});
}
void BM_TextOff(benchmark::State& state) {
  Run(state, "", {"text that is never taken ", "\n"});
}
void BM_LongWords(benchmark::State& state) {
  Run(state, "<html><center>", {"abcdefghijklmnopqrstuvwxyz"});
}

// The shapes bench/shapes measures end to end against cat: one pattern repeated.
void BM_ShapeLineFeeds(benchmark::State& state) {
  Run(state, "<html>", {"\n"});
}
void BM_ShapeSpaces(benchmark::State& state) {
  Run(state, "<html>x", {" "});
}
void BM_ShapeBreaks(benchmark::State& state) {
  Run(state, "<html><title>t</title>", {"ab<br>"});
}
void BM_ShapeBreakRuns(benchmark::State& state) {
  Run(state, "<html><title>t</title>", {"<br>"});
}
void BM_ShapeTinyTags(benchmark::State& state) {
  Run(state, "<html>", {"<a>x</a>"});
}
void BM_ShapeEntities(benchmark::State& state) {
  Run(state, "<html>", {"&ouml;"});
}
void BM_ShapeDropped(benchmark::State& state) {
  Run(state, "<html>", {"\xA0\xE9\x80\xFF"});
}

BENCHMARK(BM_File)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FileMarkupPass)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FileLinePass)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Typical)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OneLetterWords)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DroppedBytes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TinyTags)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Entities)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LineFeeds)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WordPerLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TextOff)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LongWords)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShapeLineFeeds)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShapeSpaces)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShapeBreaks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShapeBreakRuns)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShapeTinyTags)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShapeEntities)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShapeDropped)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneParagraph)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UnterminatedEntity)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
