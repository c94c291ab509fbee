// Reads fuzzed bytes as a page through the readable reading with the targets of links listed,
// whole and in pieces, in UTF-8 and in code page 437, and checks the text: the same whatever
// the cuts, and ending with as many lines of the list as targets were numbered, under its
// heading, numbered 1, 2, ..., the targets printable ASCII. The bytes are read once more as
// targets, numbered held and spilled from the first, which must number and list them alike.
//
// Input: bytes 0-1 four piece sizes of 1 to 16 (four bits each), the rest is the page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readable/block_layout.h"
#include "engine/readable/html_tokenizer.h"
#include "engine/readable/link_references.h"
#include "engine/readable/readable_converter.h"
#include "engine/readable/tree_rules.h"
#include "engine_harness.h"
#include "fuzz_check.h"
#include "readable_fuzz_input.h"

namespace velmorin::fuzzing {
namespace {

std::string Converted(std::string_view page, readable::ReadableText written,
                      const std::array<std::size_t, 4>& pieces) {
  testing::RecordingSink sink;
  readable::ReadableConverter converter({text::PageEncoding{}, 0}, {70, false}, written, sink,
                                        {true, nullptr});
  FeedInTurns(page, pieces, false, [&](std::string_view piece) { converter.Feed(piece); });
  converter.Finish();
  return sink.Raw();
}

// The page laid out in UTF-8 with a list whose size is known here: the text must end with
// exactly that many lines of the list, numbered 1, 2, ..., their targets printable ASCII,
// under the heading (and with no list, no heading).
void CheckList(std::string_view page) {
  readable::HtmlTokenizer tokenizer;
  testing::RecordingSink sink;
  readable::LinkReferences links(nullptr);
  readable::BlockLayout layout({70, false}, sink, &links);
  readable::TreeRules rules(tokenizer, layout);
  tokenizer.Feed(page, rules);
  tokenizer.Finish(rules);
  const std::vector<std::string>& lines = sink.Lines();
  const std::uint64_t count = links.Count();
  if (count == 0) return;
  // The heading, its underline and an empty line; an empty line before, but at the start.
  Check(lines.size() >= count + 3, "the list is shorter than its targets");
  const std::size_t first = lines.size() - static_cast<std::size_t>(count);
  Check(lines[first - 3] == "References" && lines[first - 1].empty() &&
            (first == 3 || lines[first - 4].empty()),
        "the list's heading is not set as it should be");
  for (std::uint64_t n = 1; n <= count; ++n) {
    std::string_view line = lines[first + static_cast<std::size_t>(n - 1)];
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    const std::string number = std::to_string(n) + ". ";
    Check(line.starts_with(number), "the list is not numbered in order");
    line.remove_prefix(number.size());
    Check(!line.empty(), "an empty target");
    for (const char c : line) Check(c > 0x20 && c < 0x7F, "a target not of printable ASCII");
  }
}

// Stores in memory, for the list spilled from its first target on.
class MemoryStores final : public engine::SpillStores {
 public:
  std::unique_ptr<engine::SpillStore> Create() override { return std::make_unique<Store>(); }

 private:
  class Store final : public engine::SpillStore {
   public:
    void Append(std::string_view bytes) override { bytes_ += bytes; }
    std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer) override {
      const std::size_t at = std::min<std::size_t>(offset, bytes_.size());
      const std::size_t n = std::min(buffer.size(), bytes_.size() - at);
      bytes_.copy(buffer.data(), n, at);
      return n;
    }

   private:
    std::string bytes_;
  };
};

// The page's bytes cut at '"' into hrefs, the first of them a base: numbered held and spilled.
void CheckSpilledNumbers(std::string_view page) {
  readable::LinkReferences held(nullptr);
  MemoryStores stores;
  readable::LinkReferences spilled(&stores, 0);
  bool first = true;
  while (!page.empty()) {
    const std::size_t end = std::min(page.find('"'), page.size());
    const std::string_view href = page.substr(0, end);
    page.remove_prefix(std::min(end + 1, page.size()));
    if (first) {
      held.SetBase(href);
      spilled.SetBase(href);
      first = false;
      continue;
    }
    Check(held.Number(href) == spilled.Number(href), "the spilled list numbers otherwise");
  }
  std::string held_list;
  std::string spilled_list;
  held.ForEach([&](std::uint64_t n, std::string_view t) {
    held_list += std::to_string(n) + ' ' + std::string(t) + '\n';
  });
  spilled.ForEach([&](std::uint64_t n, std::string_view t) {
    spilled_list += std::to_string(n) + ' ' + std::string(t) + '\n';
  });
  Check(held_list == spilled_list, "the spilled list is not the held one");
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin::fuzzing;
  using velmorin::readable::ReadableText;
  if (size < 2) return 0;
  const std::uint16_t bits = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  std::array<std::size_t, 4> pieces{};
  for (std::size_t i = 0; i < 4; ++i) pieces[i] = ((bits >> (4 * i)) & 15) + 1;
  const std::string_view page(reinterpret_cast<const char*>(data + 2), size - 2);
  for (const ReadableText text : {ReadableText::kUtf8, ReadableText::kCp437}) {
    const std::string whole = Converted(page, text, {page.size() + 1, 1, 1, 1});
    Check(Converted(page, text, pieces) == whole, "the text depends on how the page is cut");
  }
  // The decoder hands the tokenizer valid UTF-8: so does this.
  CheckList(DecodedUtf8(page));
  CheckSpilledNumbers(page);
  return 0;
}
