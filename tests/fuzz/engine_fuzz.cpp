// Converts fuzzed HTML four ways (whole, in small pieces through the conversion loop, as line
// steps handed over after a few bytes each and carried out by a line pass, and with the plain
// reference model) and checks that all four give the same text file, and that the file has
// the form every text file must have.
//
// Input: byte 0 sets the width (30 + byte), byte 1 its quarter fraction (bits 0-1), centring
// (bit 2) and how many bytes the progress listener skips (bits 3-7), bytes 2-4 eight piece
// sizes of 1 to 7 (three bits each), and the rest is the HTML file.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "engine/conversion_loop.h"
#include "engine/line_pass.h"
#include "engine_harness.h"
#include "fuzz_check.h"
#include "reference_converter.h"

namespace velmorin::fuzzing {
namespace {

constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kPieceSizes = 8;

struct Setup {
  double width;
  bool centring;
  std::uint64_t progress_stride;
  std::array<std::size_t, kPieceSizes> pieces;
};

Setup ReadSetup(const std::uint8_t* data) {
  Setup setup{};
  setup.width = 30.0 + data[0] + 0.25 * (data[1] & 3);
  setup.centring = (data[1] & 4) != 0;
  setup.progress_stride = data[1] >> 3;
  const std::uint32_t bits = data[2] | std::uint32_t{data[3]} << 8 | std::uint32_t{data[4]} << 16;
  for (std::size_t i = 0; i < kPieceSizes; ++i) setup.pieces[i] = ((bits >> (3 * i)) & 7) % 7 + 1;
  return setup;
}

// Hands the input out in the piece sizes of the setup, in turn.
class PiecewiseSource : public engine::ByteSource {
 public:
  PiecewiseSource(std::string_view bytes, const Setup& setup) : rest_(bytes), setup_(setup) {}

  std::size_t Read(std::span<char> buffer) override {
    const std::size_t piece = setup_.pieces[next_++ % kPieceSizes];
    const std::size_t n = std::min({piece, buffer.size(), rest_.size()});
    rest_.copy(buffer.data(), n);
    rest_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view rest_;
  const Setup& setup_;
  std::size_t next_ = 0;
};

// Asks to be told only every `stride` bytes and checks that it is told exactly then: after the
// first byte, at each count it asked for, and last at 0.
class CheckingProgress : public engine::ProgressListener {
 public:
  CheckingProgress(std::uint64_t size, std::uint64_t stride)
      : expected_(size - 1), done_(size == 0), stride_(stride) {}

  std::uint64_t OnProgress(std::uint64_t remaining) override {
    Check(!done_, "progress told after the last byte");
    Check(remaining == expected_, "progress told at a count it did not ask for");
    const std::uint64_t ask = remaining > stride_ ? remaining - stride_ : 0;
    done_ = remaining == 0;
    expected_ = ask < remaining ? ask : remaining - 1;
    return ask;
  }

  bool Done() const { return done_; }

 private:
  std::uint64_t expected_;
  bool done_;
  std::uint64_t stride_;
};

std::string ConvertWhole(std::string_view html, const Setup& setup) {
  testing::RecordingSink sink;
  engine::LinePass lines({static_cast<float>(setup.width), setup.centring}, sink);
  engine::Converter converter(lines, engine::LinePass::kInlineHandoverInput);
  converter.Feed(html);
  converter.Finish();
  return sink.Raw();
}

std::string ConvertInPieces(std::string_view html, const Setup& setup) {
  testing::RecordingSink sink;
  std::uint64_t remaining = html.size();
  engine::LinePass lines({static_cast<float>(setup.width), setup.centring}, sink);
  engine::Converter converter(lines, engine::LinePass::kInlineHandoverInput);
  PiecewiseSource source(html, setup);
  CheckingProgress progress(html.size(), setup.progress_stride);
  engine::RunConversionLoop(converter, source, progress, remaining);
  Check(progress.Done(), "progress not told of the last byte");
  Check(remaining == 0, "remaining bytes not 0 after the loop");
  return sink.Raw();
}

std::string ConvertThroughSteps(std::string_view html, const Setup& setup) {
  testing::RecordingSink sink;
  engine::LinePass pass({static_cast<float>(setup.width), setup.centring}, sink);
  // Each piece of steps is carried out as soon as it is handed over, after a few bytes.
  engine::Converter converter(pass, setup.pieces[0]);
  for (std::size_t at = 0, i = 0; at < html.size(); at += setup.pieces[i++ % kPieceSizes]) {
    converter.Feed(html.substr(at, setup.pieces[i % kPieceSizes]));
  }
  converter.Finish();
  return sink.Raw();
}

std::string ConvertWithReference(std::string_view html, const Setup& setup) {
  testing::ReferenceConverter reference(setup.width, setup.centring);
  reference.Feed(html);
  return reference.Finish();
}

// Every line ends CR LF, holds no control byte and fits the width (L < W + 1, which for a
// whole-number W is L <= W); only centring puts spaces in front of a line.
void CheckTextFile(std::string_view file, const Setup& setup) {
  for (std::size_t begin = 0; begin < file.size();) {
    const std::size_t end = file.find("\r\n", begin);
    Check(end != std::string_view::npos, "text file does not end with CR LF");
    const std::string_view line = file.substr(begin, end - begin);
    for (const char c : line) {
      const auto b = static_cast<unsigned char>(c);
      Check(b >= 0x20 && b != 0x7F, "control byte in a line");
    }
    Check(static_cast<double>(line.size()) < setup.width + 1, "line longer than the width");
    Check(setup.centring || line.empty() || line[0] != ' ', "line begins with a space");
    begin = end + 2;
  }
}

// Up to 120 bytes of `text` from `from` on, for a report.
std::string_view Excerpt(std::string_view text, std::size_t from) {
  return text.substr(std::min(from, text.size()), 120);
}

// Fails with `what` when the two files differ, after showing where, from the start of the line
// that differs.
void CheckSame(const char* what, std::string_view got, std::string_view expected,
               const Setup& setup) {
  if (got == expected) return;
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  const std::size_t line_end = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = at == 0 || line_end == std::string_view::npos ? 0 : line_end + 1;
  const std::string_view got_part = Excerpt(got, from);
  const std::string_view expected_part = Excerpt(expected, from);
  std::fprintf(stderr, "width %.2f, centring %d: first difference at byte %zu\n", setup.width,
               setup.centring ? 1 : 0, at);
  std::fprintf(stderr, "  got:      \"%.*s\"\n", static_cast<int>(got_part.size()),
               got_part.data());
  std::fprintf(stderr, "  expected: \"%.*s\"\n", static_cast<int>(expected_part.size()),
               expected_part.data());
  Check(false, what);
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin::fuzzing;
  if (size < kHeaderSize) return 0;
  const Setup setup = ReadSetup(data);
  const std::string_view html(reinterpret_cast<const char*>(data + kHeaderSize),
                              size - kHeaderSize);

  const std::string whole = ConvertWhole(html, setup);
  CheckTextFile(whole, setup);
  CheckSame("output depends on how the input is split", ConvertInPieces(html, setup), whole, setup);
  CheckSame("line steps give another text", ConvertThroughSteps(html, setup), whole, setup);
  CheckSame("engine differs from the reference model", whole, ConvertWithReference(html, setup),
            setup);
  return 0;
}
