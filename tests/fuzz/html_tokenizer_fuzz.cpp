// The readable reading's HTML tokenizer on any page: no crash, the same tokens whole and fed
// in pieces, and every token within its bounds: text, names and values valid UTF-8 (cut only
// between characters), names and values no longer than their bounds, at most kMaxAttributes
// attributes and no name twice, the text no more than three bytes per byte of the page (a
// U+FFFD for a NUL), one kEndOfFile and nothing after it.
//
// Input: byte 0 sets the piece size (1 to 8, bits 0-2); the rest is the page, its bytes that
// are not valid UTF-8 read as "?" (the tokenizer is handed decoded text).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content_switching_sink.h"
#include "engine/readable/html_tokenizer.h"
#include "fuzz_check.h"
#include "pieces_of_text.h"
#include "text/utf8.h"
#include "token_lines.h"

namespace velmorin::fuzzing {
namespace {

using readable::Token;
using readable::TokenKind;

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0.
std::size_t ValidSequence(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return 1;
  const std::size_t length = text::Utf8CharacterLength(lead);
  if (length == 1 || bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return 0;
  }
  const char32_t c = text::DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()));
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = ValidSequence(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string ValidPage(std::string_view bytes) {
  std::string page;
  while (!bytes.empty()) {
    const std::size_t length = ValidSequence(bytes);
    page.append(length == 0 ? "?" : bytes.substr(0, length));
    bytes.remove_prefix(length == 0 ? 1 : length);
  }
  return page;
}

class CheckingSink final : public readable::TokenSink {
 public:
  void Take(const Token& token) override {
    Check(!ended, "a token after the end of file");
    ended = token.kind == TokenKind::kEndOfFile;
    Check(IsValidUtf8(token.text) && IsValidUtf8(token.name), "text or a name cut in a character");
    Check(token.name.size() <= readable::kMaxNameLength, "a tag name past its bound");
    Check(token.attributes.size() <= readable::kMaxAttributes, "attributes past their bound");
    for (std::size_t i = 0; i < token.attributes.size(); ++i) {
      const readable::Attribute& attribute = token.attributes[i];
      Check(IsValidUtf8(attribute.name) && IsValidUtf8(attribute.value),
            "an attribute cut in a character");
      Check(attribute.name.size() <= readable::kMaxNameLength, "an attribute name past its bound");
      Check(attribute.value.size() <= readable::kMaxAttributeLength, "a value past its bound");
      for (std::size_t j = 0; j < i; ++j) {
        Check(token.attributes[j].name != attribute.name, "an attribute given twice");
      }
    }
    text_bytes += token.text.size();
    lines.Add(token);
  }
  testing::TokenLines lines;
  std::size_t text_bytes = 0;
  bool ended = false;
};

std::string Tokens(std::string_view page, std::size_t piece) {
  readable::HtmlTokenizer tokenizer;
  CheckingSink checks;
  testing::ContentSwitchingSink sink(tokenizer, checks);
  testing::FeedInPieces(page, piece, [&](std::string_view text) { tokenizer.Feed(text, sink); });
  tokenizer.Finish(sink);
  Check(checks.ended, "no end of file");
  Check(checks.text_bytes <= 3 * page.size(), "more text than the page can give");
  return checks.lines.Lines();
}

}  // namespace
}  // namespace velmorin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmorin::fuzzing;
  if (size < 1) return 0;
  const std::size_t piece = (data[0] & 7) + 1;
  const std::string page =
      ValidPage(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  const std::string whole = Tokens(page, page.size() + 1);
  Check(Tokens(page, piece) == whole, "the tokens depend on the pieces");
  return 0;
}
