// The /R block layout alone, on element streams generated beforehand as the tree rules hand
// them over: plain paragraphs of ASCII words (the layout's fast path), and a typical page
// (headings, paragraphs with links, nested lists, a pre block, table rows, a paragraph of
// Chinese), and the costliest shapes (short list items, a long pre block). Throughput counts
// the bytes of text laid out.
// Run: cmake --preset bench && cmake --build --preset bench &&
//      build/bench/bench/readable_layout_bench --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_sink.h"
#include "engine/readable/block_layout.h"

namespace {

using velmorin::readable::Attribute;
using velmorin::readable::BlockLayout;
using velmorin::readable::Element;

class CountingSink : public velmorin::engine::LineSink {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes.size(); }
  void EndLine() override { ++lines_; }
  std::uint64_t bytes_ = 0;
  std::uint64_t lines_ = 0;
};

// An element stream held in memory, replayed as often as asked.
class ElementStream {
 public:
  void Open(Element element, std::string_view name, std::vector<Attribute> attributes = {}) {
    events_.push_back({Kind::kOpen, element, std::string(name), std::move(attributes), {}});
  }
  void Close(Element element) { events_.push_back({Kind::kClose, element, {}, {}, {}}); }
  void Text(const std::string& text) {
    text_bytes_ += text.size();
    Event& event = events_.emplace_back();
    event.kind = Kind::kText;
    event.text = text;
  }
  void Wrap(Element element, std::string_view name, const std::string& text) {
    Open(element, name);
    Text(text);
    Close(element);
  }
  void PlayTo(BlockLayout& layout) const {
    for (const Event& event : events_) {
      switch (event.kind) {
        case Kind::kOpen:
          layout.Open({event.element, event.name, event.attributes, false});
          break;
        case Kind::kClose:
          layout.Close(event.element);
          break;
        case Kind::kText:
          layout.Text(event.text);
          break;
      }
    }
    layout.End();
  }
  std::size_t TextBytes() const { return text_bytes_; }

 private:
  enum class Kind { kOpen, kClose, kText };
  struct Event {
    Kind kind = Kind::kText;
    Element element = Element::kOther;
    std::string name;
    std::vector<Attribute> attributes;
    std::string text;
  };
  std::vector<Event> events_;
  std::size_t text_bytes_ = 0;
};

std::string Words(std::mt19937& random, std::size_t bytes) {
  static constexpr std::string_view kWords[] = {
      "the",    "layout", "of",     "a",         "page",  "is",    "read",    "as",
      "blocks", "and",    "lines",  "paragraph", "with",  "words", "browser", "shows",
      "text,",  "which",  "stream", "columns.",  "every", "line",  "width",   "in"};
  std::string text;
  while (text.size() < bytes) {
    text += kWords[random() % std::size(kWords)];
    text += random() % 13 == 0 ? "\n" : " ";
  }
  return text;
}

ElementStream PlainParagraphs() {
  std::mt19937 random(24);
  ElementStream stream;
  stream.Open(Element::kHtml, "html");
  stream.Open(Element::kBody, "body");
  for (int i = 0; i < 4000; ++i) {
    stream.Open(Element::kParagraph, "p");
    // A paragraph's text in runs of a tokenizer's buffer.
    for (int run = 0; run < 4; ++run) stream.Text(Words(random, 1024));
    stream.Close(Element::kParagraph);
  }
  stream.Close(Element::kBody);
  stream.Close(Element::kHtml);
  return stream;
}

ElementStream TypicalPage() {
  std::mt19937 random(24);
  ElementStream stream;
  static const std::vector<Attribute> kLink = {{"href", "https://example.org/page"}};
  stream.Wrap(Element::kTitle, "title", "A typical page of documentation");
  stream.Open(Element::kHtml, "html");
  stream.Open(Element::kBody, "body");
  for (int section = 0; section < 400; ++section) {
    stream.Wrap(Element::kH2, "h2", Words(random, 30));
    for (int p = 0; p < 3; ++p) {
      stream.Open(Element::kParagraph, "p");
      stream.Text(Words(random, 300));
      stream.Open(Element::kAnchor, "a", kLink);
      stream.Text(Words(random, 20));
      stream.Close(Element::kAnchor);
      stream.Text(Words(random, 200));
      stream.Close(Element::kParagraph);
    }
    stream.Open(Element::kUnorderedList, "ul");
    for (int item = 0; item < 5; ++item) {
      stream.Open(Element::kListItem, "li");
      stream.Text(Words(random, 80));
      if (item == 2) {
        stream.Open(Element::kOrderedList, "ol");
        for (int inner = 0; inner < 3; ++inner)
          stream.Wrap(Element::kListItem, "li", Words(random, 40));
        stream.Close(Element::kOrderedList);
      }
      stream.Close(Element::kListItem);
    }
    stream.Close(Element::kUnorderedList);
    stream.Wrap(Element::kPre, "pre",
                "int main() {\n\tint total = 0;\n\tfor (int i = 0; i < 10; ++i) total += i;\n"
                "\treturn total;\n}\n");
    stream.Open(Element::kTable, "table");
    for (int row = 0; row < 4; ++row) {
      stream.Open(Element::kTableRow, "tr");
      for (int cell = 0; cell < 3; ++cell)
        stream.Wrap(Element::kTableDataCell, "td", Words(random, 12));
      stream.Close(Element::kTableRow);
    }
    stream.Close(Element::kTable);
    stream.Wrap(Element::kParagraph, "p",
                "\u5E03\u5C40\u628A\u9875\u9762\u6392\u6210\u6587\u5B57\u7684\u884C\uFF0C"
                "\u6BCF\u4E00\u884C\u90FD\u4E0D\u8D85\u8FC7\u5BBD\u5EA6\u3002\u4E2D\u6587"
                "\u5728\u5B57\u4E0E\u5B57\u4E4B\u95F4\u6362\u884C\u3002");
  }
  stream.Close(Element::kBody);
  stream.Close(Element::kHtml);
  return stream;
}

// Two shapes that cost the layout most per byte: short list items, and one long pre block.
ElementStream ListItems() {
  ElementStream stream;
  stream.Open(Element::kOrderedList, "ol");
  for (int i = 0; i < 200000; ++i) stream.Wrap(Element::kListItem, "li", "an item");
  stream.Close(Element::kOrderedList);
  return stream;
}

ElementStream LongPre() {
  std::mt19937 random(24);
  ElementStream stream;
  stream.Open(Element::kPre, "pre");
  for (int i = 0; i < 4000; ++i) {
    std::string run = Words(random, 4096);
    for (std::size_t at = 0; at < run.size(); at += 37) run[at] = '\t';
    stream.Text(run);
  }
  stream.Close(Element::kPre);
  return stream;
}

void Run(benchmark::State& state, const ElementStream& stream) {
  CountingSink sink;
  for (auto _ : state) {
    BlockLayout layout({70, false}, sink);
    stream.PlayTo(layout);
  }
  benchmark::DoNotOptimize(sink.bytes_);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.TextBytes()));
}

void BM_PlainParagraphs(benchmark::State& state) {
  static const ElementStream stream = PlainParagraphs();
  Run(state, stream);
}
BENCHMARK(BM_PlainParagraphs)->Unit(benchmark::kMillisecond);

void BM_TypicalPage(benchmark::State& state) {
  static const ElementStream stream = TypicalPage();
  Run(state, stream);
}
BENCHMARK(BM_TypicalPage)->Unit(benchmark::kMillisecond);

void BM_ListItems(benchmark::State& state) {
  static const ElementStream stream = ListItems();
  Run(state, stream);
}
BENCHMARK(BM_ListItems)->Unit(benchmark::kMillisecond);

void BM_LongPre(benchmark::State& state) {
  static const ElementStream stream = LongPre();
  Run(state, stream);
}
BENCHMARK(BM_LongPre)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
