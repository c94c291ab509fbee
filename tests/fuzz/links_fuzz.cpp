// Reads fuzzed bytes as a page through the readable reading with the targets of links listed,
// whole and in pieces, in UTF-8 and in code page 437, and checks the text: the same whatever
// the cuts, and the list after its heading (the last "References" line of the text: a page
// whose own last heading were that, followed by such lines, would read as a list) numbered
// 1, 2, ... to the end, its targets printable ASCII. The bytes are read once more as targets,
// numbered held and spilled from the first, which must number and list them alike.
//
// Input: bytes 0-1 four piece sizes of 1 to 16 (four bits each), the rest is the page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/readable/link_references.h"
#include "engine/readable/readable_converter.h"
#include "engine_harness.h"
#include "fuzz_check.h"

namespace velmorin::fuzzing {
namespace {

std::string Converted(std::string_view page, readable::ReadableText written,
                      const std::array<std::size_t, 4>& pieces) {
  testing::RecordingSink sink;
  readable::ReadableConverter converter({text::PageEncoding{}, 0}, {70, false}, written, sink,
                                        {true, nullptr});
  std::size_t next = 0;
  while (!page.empty()) {
    const std::size_t n = std::min(pieces[next++ % pieces.size()], page.size());
    converter.Feed(page.substr(0, n));
    page.remove_prefix(n);
  }
  converter.Finish();
  return sink.Raw();
}

void CheckList(std::string_view text) {
  constexpr std::string_view kHeading = "\r\nReferences\r\n";
  const std::size_t heading = text.rfind(kHeading);
  if (heading == std::string_view::npos) return;
  std::string_view list = text.substr(heading + kHeading.size());
  list.remove_prefix(std::min(list.find("\r\n\r\n"), list.size()));  // the underline
  Check(list.starts_with("\r\n\r\n"), "no empty line before the list");
  list.remove_prefix(4);
  std::uint64_t number = 0;
  while (!list.empty()) {
    const std::size_t end = list.find("\r\n");
    Check(end != std::string_view::npos, "a line of the list not ended");
    std::string_view line = list.substr(0, end);
    list.remove_prefix(end + 2);
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    const std::string expected = std::to_string(++number) + ". ";
    Check(line.starts_with(expected), "the list is not numbered in order");
    line.remove_prefix(expected.size());
    Check(!line.empty(), "an empty target");
    for (const char c : line) Check(c > 0x20 && c < 0x7F, "a target not of printable ASCII");
  }
  Check(number != 0, "a heading without a list");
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
    CheckList(whole);
  }
  CheckSpilledNumbers(page);
  return 0;
}
