// Decodes fuzzed bytes in one of the page encodings, whole and in pieces, and checks that both
// give the same text, that the text is valid UTF-8 made of whole characters in every piece,
// and that valid UTF-8 passes through unchanged, and that the check for well-formed UTF-8 of a
// page that declares nothing agrees with the UTF-8 decoder, in pieces too. Also decides the
// encoding of the bytes as a page (byte-order mark, prescan, guess), which must not fail on any
// input.
//
// Input: byte 0 picks the encoding, bytes 1-2 four piece sizes of 1 to 16 (four bits each),
// and the rest is the page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/unicode_well_formed.h"
#include "fuzz_check.h"
#include "text/encoding_labels.h"
#include "text/encoding_sniffing.h"
#include "text/text_decoder.h"
#include "text/utf8.h"
#include "text/utf8_decoder.h"

namespace velmorin::fuzzing {
namespace {

using text::PageEncoding;
using Kind = PageEncoding::Kind;

// One encoding of each decoder, and single-byte ones with and without unassigned bytes.
constexpr const char* kLabels[] = {
    "utf-8", "utf-16le", "utf-16be",    "windows-1252", "koi8-r", "windows-1253",   "gb18030",
    "big5",  "euc-jp",   "iso-2022-jp", "shift_jis",    "euc-kr", "x-user-defined", "replacement",
};

PageEncoding Labelled(const char* label) {
  const std::optional<PageEncoding> encoding = text::EncodingForLabel(label);
  Check(encoding.has_value(), "a label of the fuzzed encodings is unknown");
  return *encoding;
}

// Collects the text and checks each piece on its own.
class CheckingSink : public text::DecodedTextSink {
 public:
  void Append(std::string_view utf8) override {
    Check(!utf8.empty(), "an empty piece of text");
    text::Utf8Decoder check;
    class Discard : public text::DecodedTextSink {
     public:
      void Append(std::string_view) override {}
    } discard;
    check.Decode(utf8, discard);
    check.Finish(discard);
    Check(!check.Replaced(), "a piece of text that is not whole characters of valid UTF-8");
    text += utf8;
  }
  std::string text;
};

std::string Decode(const PageEncoding& encoding, std::string_view bytes,
                   const std::array<std::size_t, 4>& pieces) {
  const auto decoder = text::MakeDecoder(encoding);
  Check(decoder != nullptr, "no decoder");
  CheckingSink sink;
  std::size_t next = 0;
  while (!bytes.empty()) {
    const std::size_t n = std::min(pieces[next++ % pieces.size()], bytes.size());
    decoder->Decode(bytes.substr(0, n), sink);
    bytes.remove_prefix(n);
  }
  decoder->Finish(sink);
  return sink.text;
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin::fuzzing;
  if (size < 3) return 0;
  const PageEncoding encoding = Labelled(kLabels[data[0] % std::size(kLabels)]);
  const std::uint16_t bits = static_cast<std::uint16_t>(data[1] | data[2] << 8);
  std::array<std::size_t, 4> pieces{};
  for (std::size_t i = 0; i < 4; ++i) pieces[i] = ((bits >> (4 * i)) & 15) + 1;
  const std::string_view page(reinterpret_cast<const char*>(data + 3), size - 3);

  const std::string whole = Decode(encoding, page, {page.size() + 1, 1, 1, 1});
  Check(Decode(encoding, page, pieces) == whole, "the text depends on how the bytes are cut");
  if (encoding.kind == Kind::kUtf8) {
    velmorin::text::Utf8Decoder check;
    CheckingSink ignored;
    check.Decode(page, ignored);
    check.Finish(ignored);
    if (!check.Replaced()) Check(whole == page, "valid UTF-8 changed");
    velmorin::engine::WellFormedUtf8 well_formed;
    std::string_view rest = page;
    for (std::size_t next = 0; !rest.empty(); ++next) {
      const std::size_t n = std::min(pieces[next % pieces.size()], rest.size());
      well_formed.Feed(rest.substr(0, n));
      rest.remove_prefix(n);
    }
    Check(well_formed.Finish() == !check.Replaced(),
          "the check for well-formed UTF-8 disagrees with the decoder");
  }
  const velmorin::text::ByteOrderMark decided =
      velmorin::text::DecideEncoding(page, [] { return true; });
  Check(decided.length <= page.size(), "a byte-order mark longer than the page");
  return 0;
}
