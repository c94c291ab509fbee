// Converts fuzzed HTML in slices of a few bytes on a few threads, the way a large file is
// converted on all cores, and checks that the text file is the one the single conversion and
// the plain reference model give, whatever the places the slices begin at; then the same page
// as /Unicode, in the encoding the program decides for it, where that can go in slices, against
// its single conversion.
//
// Input: byte 0 sets the width (30 + byte), byte 1 centring (bit 0), the number of threads
// (bits 1-2, 1 to 4), a quarter fraction of the width (bits 3-4), how many slices are
// converted first on the calling thread (bits 5-6) and whether a page whose output has not
// begun after them goes on as the single conversion or in slices (bit 7), byte 2 the slice
// size (1 + byte % 64), whether the single conversion's lines are built on a thread of their
// own (bit 6) and whether slices guess their start states from no bytes before them (bit 7),
// and the rest is the HTML file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "engine/conversion_loop.h"
#include "engine/line_pass.h"
#include "engine/page_encoding_probe.h"
#include "engine/unicode_converter.h"
#include "engine_harness.h"
#include "frontend/conversion_threads.h"
#include "fuzz_check.h"
#include "pipeline/slice_conversion.h"
#include "reference_converter.h"
#include "string_slices.h"

namespace velmorin::fuzzing {
namespace {

constexpr std::size_t kHeaderSize = 3;

using testing::StringSlices;

class QuietProgress : public engine::ProgressListener {
 public:
  std::uint64_t OnProgress(std::uint64_t /*remaining*/) override { return 0; }
};

// The /Unicode conversion of `html` in slices as `plan` says, against the single one.
void CheckUnicodeSlices(std::string_view html, const engine::EngineSettings& settings,
                        const pipeline::SlicePlan& plan, pipeline::Executor& executor) {
  testing::StringSource probe(html);
  const text::ByteOrderMark encoding = engine::ProbePageEncoding(probe);
  if (!pipeline::CanConvertUnicodeInSlices(encoding)) return;
  testing::RecordingSink sliced;
  StringSlices source(html);
  QuietProgress progress;
  std::uint64_t remaining = html.size();
  pipeline::ConvertUnicodeInSlices(
      settings, encoding, source, html.size(), sliced, progress, remaining, [] {}, plan, executor);
  Check(remaining == 0, "remaining bytes not 0 after the /Unicode slices");
  testing::RecordingSink whole;
  {
    engine::UnicodeLinePass lines(settings, whole);
    engine::UnicodeConverter converter(encoding, lines, engine::LinePass::kInlineHandoverInput);
    converter.Feed(html);
    converter.Finish();
  }
  Check(sliced.Raw() == whole.Raw(),
        "the /Unicode slices give another text than the single conversion");
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin;
  using namespace velmorin::fuzzing;
  if (size < kHeaderSize) return 0;
  const double width = 30.0 + data[0] + 0.25 * ((data[1] >> 3) & 3);
  const bool centring = (data[1] & 1) != 0;
  const unsigned threads = 1 + ((data[1] >> 1) & 3);
  const std::size_t slice = 1 + data[2] % 64;
  pipeline::SlicePlan plan;
  plan.slice_size = slice;
  plan.threads = threads;
  plan.probe_slices = (data[1] >> 5) & 3;
  plan.not_begun = (data[1] & 0x80) != 0 ? pipeline::SlicePlan::NotBegun::kSingle
                                         : pipeline::SlicePlan::NotBegun::kSlices;
  plan.look_behind = (data[2] & 0x80) != 0 ? 0 : pipeline::SlicePlan::kLookBehind;
  plan.lines_in_background = (data[2] & 0x40) != 0;
  const std::string_view html(reinterpret_cast<const char*>(data + kHeaderSize),
                              size - kHeaderSize);
  const engine::EngineSettings settings{static_cast<float>(width), centring};

  testing::RecordingSink sliced;
  StringSlices source(html);
  QuietProgress progress;
  std::uint64_t remaining = html.size();
  frontend::ConversionThreads executor;
  pipeline::ConvertInSlices(
      settings, source, html.size(), sliced, progress, remaining, [] {}, plan, executor);
  Check(remaining == 0, "remaining bytes not 0 after the slices");

  testing::RecordingSink whole;
  {
    engine::LinePass lines(settings, whole);
    engine::Converter converter(lines, engine::LinePass::kInlineHandoverInput);
    converter.Feed(html);
    converter.Finish();
  }
  testing::ReferenceConverter reference(width, centring);
  reference.Feed(html);
  const std::string expected = reference.Finish();
  if (sliced.Raw() != whole.Raw()) {
    std::fprintf(stderr, "slice %zu, threads %u, width %.2f, centring %d\n", slice, threads, width,
                 centring ? 1 : 0);
  }
  Check(sliced.Raw() == whole.Raw(), "the slices give another text than the single conversion");
  Check(whole.Raw() == expected, "engine differs from the reference model");
  CheckUnicodeSlices(html, settings, plan, executor);
  return 0;
}
