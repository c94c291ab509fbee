/*
 * Chooses the decoder that matches a page's encoding and hands its ownership to the caller.
 * Table-driven encodings share SingleByteDecoder and differ only in the index given to it, while
 * the multi-byte ones come from factories of their own. The replacement decoder is defined here,
 * as nothing outside this factory needs its type.
 */
#include "text/text_decoder.h"

#include "text/big5_decoder.h"
#include "text/encoding_indexes.h"
#include "text/euc_jp_decoder.h"
#include "text/euc_kr_decoder.h"
#include "text/gb18030_decoder.h"
#include "text/iso_2022_jp_decoder.h"
#include "text/shift_jis_decoder.h"
#include "text/single_byte_decoder.h"
#include "text/utf16_decoder.h"
#include "text/utf8_decoder.h"

namespace velmorin::text {
namespace {

// The encodings that cannot be read safely: the whole page, if it has any bytes, is one U+FFFD.
class ReplacementDecoder : public TextDecoder {
 public:
  void Decode(std::string_view bytes, DecodedTextSink& out) override {
    // `replaced_` doubles as the mark that the one U+FFFD has gone out, so later pieces add
    // nothing. An empty piece does not set it, so a page without bytes gives no text.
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
      return std::make_unique<SingleByteDecoder>(Windows1252Index());
    case PageEncoding::Kind::kSingleByte:
      if (encoding.single_byte == nullptr) return nullptr;
      return std::make_unique<SingleByteDecoder>(*encoding.single_byte);
    case PageEncoding::Kind::kGb18030:
      return MakeGb18030Decoder();
    case PageEncoding::Kind::kBig5:
      return MakeBig5Decoder();
    case PageEncoding::Kind::kEucJp:
      return MakeEucJpDecoder();
    case PageEncoding::Kind::kIso2022Jp:
      return MakeIso2022JpDecoder();
    case PageEncoding::Kind::kShiftJis:
      return MakeShiftJisDecoder();
    case PageEncoding::Kind::kEucKr:
      return MakeEucKrDecoder();
    case PageEncoding::Kind::kXUserDefined:
      return std::make_unique<SingleByteDecoder>(XUserDefinedIndex());
    case PageEncoding::Kind::kReplacement:
      return std::make_unique<ReplacementDecoder>();
  }
  // Reached only by a value that matches no case; without a default label, compilers can warn of a
  // kind left out above.
  return nullptr;
}

}  // namespace velmorin::text
