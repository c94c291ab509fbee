// Reads fuzzed bytes as a page (made valid UTF-8 as the reading's decoder makes it) through
// the HTML tokenizer, the tree rules and the block layout, whole and in pieces, and checks the
// lines: the same whatever the cuts, valid UTF-8, none empty at the start.
// Tables above all: held, measured, laid out in columns or read as blocks.
//
// Input: byte 0 the width (20 + byte % 64), byte 1 four piece sizes of 1 to 4 (two bits
// each), the rest is the page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../readable/element_stream.h"
#include "engine/readable/block_layout.h"
#include "engine/readable/html_tokenizer.h"
#include "engine/readable/tree_rules.h"
#include "fuzz_check.h"
#include "readable_fuzz_input.h"

namespace velmorin::fuzzing {
namespace {

std::vector<std::string> Lines(std::string_view page, int width,
                               const std::array<std::size_t, 4>& pieces) {
  readable::testing::LineCollector lines;
  readable::BlockLayout layout({width, true}, lines);
  readable::HtmlTokenizer tokenizer;
  readable::TreeRules rules(tokenizer, layout);
  FeedInTurns(page, pieces, true, [&](std::string_view piece) { tokenizer.Feed(piece, rules); });
  tokenizer.Finish(rules);
  return lines.Lines();
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin::fuzzing;
  if (size < 2) return 0;
  const int width = 20 + data[0] % 64;
  std::array<std::size_t, 4> pieces{};
  for (std::size_t i = 0; i < 4; ++i) pieces[i] = ((data[1] >> (2 * i)) & 3) + 1;
  const std::string page =
      DecodedUtf8(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));

  const std::vector<std::string> whole = Lines(page, width, {page.size() + 1, 1, 1, 1});
  Check(Lines(page, width, pieces) == whole, "the lines depend on how the page is cut");
  for (const std::string& line : whole) Check(DecodedUtf8(line) == line, "a line is not UTF-8");
  Check(whole.empty() || !whole.front().empty(), "an empty line at the start");
  return 0;
}
