#pragma once

#include <string>
#include <string_view>

#include "plain_lines.h"
#include "text/character_properties.h"
#include "text/character_references.h"
#include "text/encoding_sniffing.h"
#include "text/text_decoder.h"
#include "text/utf8.h"
#include "text/utf8_decoder.h"

namespace velmorin::testing {

// A deliberately plain model of the /Unicode conversion, beside ReferenceConverter: it holds
// the whole page, decodes it at the end (with the text library, whose decoders are tested on
// their own), and follows the rules character by character: a reference is found by trying
// every name of the table on the text that follows the "&"; the lines are the plain models'
// own, in columns and clusters.
class UnicodeReferenceConverter {
 public:
  UnicodeReferenceConverter(double width, bool centring) : lines_(width, centring) {}

  void Feed(std::string_view bytes) { input_ += bytes; }

  std::string Finish() {
    const text::ByteOrderMark encoding =
        text::DecideEncoding(input_, [&] { return ValidUtf8(input_); });
    const std::u32string page =
        Decode(std::string_view(input_).substr(encoding.length), encoding.encoding);
    for (std::size_t i = 0; i < page.size();) i = Character(page, i);
    return lines_.Finish();
  }

 private:
  // UTF-8 out, characters in their columns, lines cut between clusters.
  struct Utf8 {
    static unsigned Columns(char32_t c) { return text::PropertiesOf(c).columns; }
    static void Append(std::string& out, char32_t c) { text::AppendUtf8(out, c); }
    using Clusters = text::ClusterBoundaries;
  };

  class Collect : public text::DecodedTextSink {
   public:
    void Append(std::string_view utf8) override { text += utf8; }
    std::string text;
  };

  static bool ValidUtf8(std::string_view bytes) {
    text::Utf8Decoder decoder;
    Collect ignored;
    decoder.Decode(bytes, ignored);
    // Finish comes before Replaced is asked, so that a character cut short by the end of the page
    // can count too.
    decoder.Finish(ignored);
    return !decoder.Replaced();
  }

  static std::u32string Decode(std::string_view bytes, const text::PageEncoding& encoding) {
    Collect utf8;
    const auto decoder = text::MakeDecoder(encoding);
    decoder->Decode(bytes, utf8);
    decoder->Finish(utf8);
    std::u32string characters;
    // The step is taken from a character's first byte, so this relies on the decoder putting out
    // whole UTF-8 characters.
    for (std::size_t i = 0; i < utf8.text.size();
         i += text::Utf8CharacterLength(static_cast<unsigned char>(utf8.text[i]))) {
      characters += text::DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8.text.data() + i));
    }
    return characters;
  }

  static bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
  static bool IsAlphanumeric(char32_t c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  static int Digit(char32_t c, bool hex) {
    if (IsDigit(c)) return static_cast<int>(c - '0');
    if (hex && c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (hex && c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
  }

  // Handles the character at i; returns the index of the next one to handle.
  std::size_t Character(const std::u32string& page, std::size_t i) {
    const char32_t c = page[i];
    if (c == '\n') {
      lines_.LineFeed();
    } else if (c == '<') {
      in_tag_ = true;
      tag_.clear();
    } else if (c == '>') {
      in_tag_ = false;
      Tag();
    } else if (in_tag_) {
      text::AppendUtf8(tag_, c >= 'A' && c <= 'Z' ? c + 32 : c);
    } else if (!lines_.TextOn()) {
    } else if (c == '&') {
      return Reference(page, i);
    } else {
      Text(c, true);
    }
    return i + 1;
  }

  std::size_t Reference(const std::u32string& page, std::size_t amp) {
    const std::size_t at = amp + 1;
    if (at < page.size() && IsAlphanumeric(page[at])) {
      // The longest matching name wins, whatever the order of the table. In "&notit;" that is
      // "not": 3 characters are taken and "it;" follows as text.
      const text::NamedReference* longest = nullptr;
      for (const text::NamedReference& reference : text::NamedReferences()) {
        if (page.size() - at < reference.name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < reference.name.size() && same; ++k) {
          same = page[at + k] == static_cast<unsigned char>(reference.name[k]);
        }
        if (same && (longest == nullptr || reference.name.size() > longest->name.size()))
          longest = &reference;
      }
      if (longest == nullptr) {
        Text(U'&', true);
        return at;
      }
      Text(longest->first, false);
      if (longest->second != 0) Text(longest->second, false);
      return at + longest->name.size();
    }
    if (at < page.size() && page[at] == '#') {
      std::size_t k = at + 1;
      const bool hex = k < page.size() && (page[k] == 'x' || page[k] == 'X');
      if (hex) ++k;
      const std::size_t digits = k;
      std::uint32_t value = 0;
      for (; k < page.size() && Digit(page[k], hex) >= 0; ++k) {
        // Limited at each digit, so a long run of digits cannot wrap round to a small value.
        // "&#65" goes through 6 to 65, an "A"; the semicolon is optional.
        value = std::min<std::uint32_t>(
            value * (hex ? 16 : 10) + static_cast<std::uint32_t>(Digit(page[k], hex)),
            text::kBeyondUnicode);
      }
      if (k == digits) {
        Text(U'&', true);
        return at;  // "#" and "x" follow as text
      }
      if (k < page.size() && page[k] == ';') ++k;
      Text(text::NumericReferenceCharacter(value), false);
      return k;
    }
    Text(U'&', true);
    return at;
  }

  // A character of the text (`translated`) or of a reference.
  void Text(char32_t c, bool translated) {
    const text::CharacterProperties properties = text::PropertiesOf(c);
    if (properties.kind == text::CharacterKind::kDropped) return;
    if (translated) lines_.TextSeen();
    if (properties.kind == text::CharacterKind::kSpace) {
      lines_.Add(U' ');
      return;
    }
    if (properties.columns == 0) {
      const std::u32string& pending = lines_.Pending();
      std::size_t run = 0;
      for (std::size_t k = pending.size();
           k > 0 && pending[k - 1] != ' ' && Utf8::Columns(pending[k - 1]) == 0; --k)
        ++run;
      if (run >= 32) return;
    }
    lines_.Add(c);
  }

  void Tag() { lines_.Tag(tag_); }

  PlainLines<Utf8> lines_;
  std::string input_;
  bool in_tag_ = false;
  std::string tag_;
};

}  // namespace velmorin::testing
