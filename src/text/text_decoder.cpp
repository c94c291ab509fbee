/*
 * Picks the decoder for a page's encoding and holds the simplest one, which replaces the whole
 * page.
 */
#include "text/text_decoder.h"

#include "text/converter_decoder.h"
#include "text/utf16_decoder.h"
#include "text/utf8_decoder.h"
#include "text/windows1252.h"

namespace velmorin::text {
namespace {

// The encodings that cannot be read safely: the whole page, if it has any bytes, is one U+FFFD.
class ReplacementDecoder : public TextDecoder {
 public:
  void Decode(std::string_view bytes, DecodedTextSink& out) override {
    // `replaced_` also serves as the mark that the one U+FFFD is out, so later pieces add nothing.
    // An empty piece does not set it, which keeps an empty page empty.
    if (bytes.empty() || replaced_) return;
    replaced_ = true;
    out.Append("\xEF\xBF\xBD");
  }
  void Finish(DecodedTextSink&) override {}
};

}  // namespace

std::unique_ptr<TextDecoder> MakeDecoder(const PageEncoding& encoding) {
  switch (encoding.kind) {
    case PageEncoding::Kind::kUtf8:
      return std::make_unique<Utf8Decoder>();
    case PageEncoding::Kind::kUtf16Le:
      return std::make_unique<Utf16Decoder>(false);
    case PageEncoding::Kind::kUtf16Be:
      return std::make_unique<Utf16Decoder>(true);
    case PageEncoding::Kind::kWindows1252:
      return std::make_unique<Windows1252Decoder>();
    case PageEncoding::Kind::kReplacement:
      return std::make_unique<ReplacementDecoder>();
    case PageEncoding::Kind::kConverter:
      // The one case that can fail for a known kind: DecideEncoding tests this result for null
      // before it settles on such an encoding.
      return MakeConverterDecoder(encoding.converter_name);
  }
  return nullptr;
}

}  // namespace velmorin::text
