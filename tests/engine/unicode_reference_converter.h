/*
 * Turns an HTML page into lines of plain UTF-8 text of a given width. Feed gathers the bytes and
 * Finish does the work: it decodes the page and passes it to Character, which hands text to Text,
 * references to Reference and finished tags to Tag. Text collects in pending_ until Flush breaks
 * it into lines in out_. ApplyPlainTagRules works on the same private state as a friend; text_on_
 * starts false and no method here sets it, so text is skipped until those rules turn it on.
 */
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "plain_tag_rules.h"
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
// every name of the table on the text that follows the "&", and the pending text is a list of
// characters whose columns are added up whenever they are needed.
class UnicodeReferenceConverter {
 public:
  UnicodeReferenceConverter(double width, bool centring) : w_(width), centring_(centring) {}

  void Feed(std::string_view bytes) { input_ += bytes; }

  std::string Finish() {
    // Meant for one call after the last Feed: neither input_ nor out_ is cleared, so a second call
    // would convert the page again and append the result.
    const text::ByteOrderMark encoding =
        text::DecideEncoding(input_, [&] { return ValidUtf8(input_); });
    const std::u32string page =
        Decode(std::string_view(input_).substr(encoding.length), encoding.encoding);
    // Character returns the next index itself, because a reference takes up several characters at
    // once.
    for (std::size_t i = 0; i < page.size();) i = Character(page, i);
    // Text still pending at the end of the page is written without centring.
    centre_ = false;
    Flush();
    return out_;
  }

 private:
  // The rules are compiled against the member names they use, so renaming a private member here
  // can break them.
  template <typename Model>
  friend void ApplyPlainTagRules(std::string_view tag, Model& model);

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

  // In the default rounding mode halves go to the even number: 41.5 gives 42, while 40.5 and 39.5
  // both give 40.
  static std::size_t Round(double x) { return static_cast<std::size_t>(std::nearbyint(x)); }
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
    // Tested before in_tag_ and text_on_, so a line feed also acts inside a tag and in skipped
    // text. The pending text is trimmed and gets one space, so "a  " becomes "a " and a run of
    // line feeds adds no more.
    if (c == '\n') {
      Trim();
      pending_ += U' ';
    } else if (c == '<') {
      in_tag_ = true;
      tag_.clear();
    } else if (c == '>') {
      in_tag_ = false;
      Tag();
    } else if (in_tag_) {
      text::AppendUtf8(tag_, c >= 'A' && c <= 'Z' ? c + 32 : c);
    } else if (!text_on_) {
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
    // A character of the page itself, even a space, keeps Break from adding an empty line; one
    // from a reference leaves the counter alone.
    if (translated) counter_ = 2;
    if (properties.kind == text::CharacterKind::kSpace) {
      pending_ += U' ';
      return;
    }
    if (properties.columns == 0) {
      // Counts the characters of no width that end the pending text, so that no more than 32 stand
      // in a row; of 35 the last 3 are dropped.
      std::size_t run = 0;
      for (std::size_t k = pending_.size();
           k > 0 && pending_[k - 1] != ' ' && Columns(pending_[k - 1]) == 0; --k)
        ++run;
      if (run >= 32) return;
    }
    pending_ += c;
  }

  void Tag() { ApplyPlainTagRules(tag_, *this); }

  static unsigned Columns(char32_t c) { return c == ' ' ? 1 : text::PropertiesOf(c).columns; }

  // The column at which each character of the pending text begins, and its whole width last.
  std::vector<std::size_t> StartColumns() const {
    // One entry more than there are characters: widths 1, 2 and 1 give 0, 1, 3, 4, and an empty
    // text gives a single 0.
    std::vector<std::size_t> columns(1, 0);
    for (const char32_t c : pending_) columns.push_back(columns.back() + Columns(c));
    return columns;
  }

  void Trim() {
    const std::size_t first = pending_.find_first_not_of(U' ');
    // Nothing but spaces: substr would throw if given npos as its start.
    if (first == std::u32string::npos) {
      pending_.clear();
      return;
    }
    pending_ = pending_.substr(first, pending_.find_last_not_of(U' ') - first + 1);
  }

  void Line(std::u32string_view text) {
    for (const char32_t c : text) text::AppendUtf8(out_, c);
    out_ += "\r\n";
  }

  void Flush() {
    for (;;) {
      Trim();
      if (pending_.empty()) return;
      const std::vector<std::size_t> column = StartColumns();
      const double length = static_cast<double>(column.back());
      // With a fractional width the text may be wider than w_: at 40.5, 41 columns still fit. The
      // padding is then negative, hence the test before the cast. At width 40, 33 columns get
      // floor(3.5) = 3 spaces.
      if (length < w_ + 1) {
        if (centre_ && centring_) {
          const double pad = std::floor((w_ - length) / 2);
          if (pad > 0) out_.append(static_cast<std::size_t>(pad), ' ');
        }
        Line(pending_);
        pending_.clear();
        begun_ = true;
        counter_ = 1;
        return;
      }
      bool cut = false;
      // Looks for the space that leaves the widest line. At width 40, q runs from 41 down to 20,
      // so the space may begin at columns 40 to 19, and the line before it is that wide. These
      // lines are not centred.
      for (double i = w_ + 1; i >= w_ - 20 && !cut; i -= 1) {
        const std::size_t q = Round(i);
        for (std::size_t k = 0; k < pending_.size(); ++k) {
          if (pending_[k] == ' ' && column[k] == q - 1) {
            Line(std::u32string_view(pending_).substr(0, k));
            pending_ = pending_.substr(k + 1);
            cut = true;
            break;
          }
        }
      }
      // No cut was made, so the columns still belong to the pending text.
      if (!cut) HyphenCut(column);
      begun_ = true;
    }
  }

  // After the last whole cluster that ends within round(W - 3) columns; between characters
  // when the first cluster is wider than that.
  void HyphenCut(const std::vector<std::size_t>& column) {
    const std::size_t limit = Round(w_ - 3);
    text::ClusterBoundaries clusters;
    std::size_t by_cluster = 0, by_character = 0;
    for (std::size_t k = 0; k < pending_.size(); ++k) {
      // Asked for each character in order, also past the limit and for the first one, as the
      // boundaries depend on what came before.
      const bool boundary = clusters.BreakBefore(pending_[k]);
      // column[k] is the width of the text before k. At width 40 the limit is 37, so the line has
      // at most 38 columns with its hyphen.
      if (k > 0 && column[k] <= limit) {
        by_character = k;
        if (boundary) by_cluster = k;
      }
    }
    const std::size_t k = by_cluster != 0 ? by_cluster : by_character;
    std::u32string line = pending_.substr(0, k);
    line += U'-';
    Line(line);
    pending_ = pending_.substr(k);
  }

  void Break() {
    // Breaks before the first written line leave no empty lines at the top.
    if (!begun_) return;
    if (pending_.find_first_not_of(U' ') != std::u32string::npos) {
      Flush();
    } else if (counter_ < 2) {
      Line(U"");
      ++counter_;
    }
  }

  double w_;
  bool centring_;
  std::string input_;
  bool in_tag_ = false, text_on_ = false, centre_ = false, begun_ = false;
  // Flush sets 1 and an empty line raises it to 2, so of two breaks after a line the first adds an
  // empty line and the second nothing.
  int counter_ = 0;
  std::string tag_, out_;
  std::u32string pending_;
};

}  // namespace velmorin::testing
