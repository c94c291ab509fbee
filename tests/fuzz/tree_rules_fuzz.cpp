// Reads fuzzed bytes as a page (made valid UTF-8 as the reading's decoder makes it) through
// the HTML tokenizer and the tree rules, whole and in pieces, and checks what is shown: the
// same whatever the cuts, every element opened closed in order, never nested past
// kMaxNesting, the end given once.
//
// Input: bytes 0-1 four piece sizes of 1 to 16 (four bits each), the rest is the page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../readable/shown_recorder.h"
#include "engine/readable/html_tokenizer.h"
#include "engine/readable/tree_rules.h"
#include "fuzz_check.h"
#include "readable_fuzz_input.h"

namespace velmorin::fuzzing {
namespace {

std::string Shown(std::string_view page, const std::array<std::size_t, 4>& pieces) {
  readable::HtmlTokenizer tokenizer;
  readable::ShownRecorder recorder;
  readable::TreeRules rules(tokenizer, recorder);
  FeedInTurns(page, pieces, true, [&](std::string_view piece) { tokenizer.Feed(piece, rules); });
  tokenizer.Finish(rules);
  Check(recorder.Faults().empty(), "the shown stream is not well formed");
  Check(recorder.Ended(), "the end of the page was not given");
  Check(recorder.Deepest() <= readable::kMaxNesting, "nested past the bound");
  return recorder.Out();
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin::fuzzing;
  if (size < 2) return 0;
  const std::uint16_t bits = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  std::array<std::size_t, 4> pieces{};
  for (std::size_t i = 0; i < 4; ++i) pieces[i] = ((bits >> (4 * i)) & 15) + 1;
  const std::string page =
      DecodedUtf8(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));

  const std::string whole = Shown(page, {page.size() + 1, 1, 1, 1});
  Check(Shown(page, pieces) == whole, "what is shown depends on how the page is cut");
  return 0;
}
