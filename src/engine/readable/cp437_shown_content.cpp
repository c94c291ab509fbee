#include "engine/readable/cp437_shown_content.h"

#include <cstddef>
#include <cstdint>

#include "engine/byte_search.h"
#include "engine/readable/block_layout.h"
#include "engine/readable/break_classes.h"
#include "engine/readable/utf8_character.h"
#include "text/cp437.h"
#include "text/cp437_forms.h"
#include "text/utf8.h"

namespace velmorin::readable {
namespace {

constexpr char32_t kSoftHyphen = 0x00AD;
constexpr char32_t kZeroWidthSpace = 0x200B;
constexpr std::string_view kZeroWidthSpaceUtf8 = "\u200B";

bool KeptWhiteSpace(unsigned char b) {
  return b == '\t' || b == '\n' || b == '\f' || b == '\r';
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Marks exactly the bytes of a word that are `kByte` (below 0x80).
template <unsigned char kByte>
constexpr std::uint64_t Equal(std::uint64_t word) {
  const std::uint64_t x = word ^ (kByte * kOnes);
  // A byte's low seven bits plus 0x7F carry into its high bit unless they are all clear;
  // within the byte, so every mark is exact.
  return ~(((x & kLows) + kLows) | x) & kHighs;
}

// Marks exactly the bytes of a word that are not handed on as they are: those outside ASCII,
// 127, and those below 32 but the white space the layout acts on. Line feeds are frequent in
// the text of a page: they must not stop the search.
constexpr std::uint64_t ExactlyChanged(std::uint64_t word) {
  const std::uint64_t low = word & kLows;
  const std::uint64_t below_space = ~(low + (0x80 - 0x20) * kOnes) & ~word & kHighs;
  const std::uint64_t del = (low + kOnes) & ~word & kHighs;
  const std::uint64_t kept =
      Equal<'\t'>(word) | Equal<'\n'>(word) | Equal<'\f'>(word) | Equal<'\r'>(word);
  return (word & kHighs) | del | (below_space & ~kept);
}

// The same marks, after a quick test whether any byte is below 32, 127 or above: most words of
// a text hold none (that test's marks are not exact, so the exact ones are worked out only
// where it finds some).
constexpr std::uint64_t Changed(std::uint64_t word) {
  const std::uint64_t del_rough = word ^ (0x7F * kOnes);
  if ((((word - 0x20 * kOnes) & ~word) | ((del_rough - kOnes) & ~del_rough) | word) & kHighs) {
    return ExactlyChanged(word);
  }
  return 0;
}

bool IsChanged(unsigned char b) {
  return b >= 0x7F || (b < 0x20 && !KeptWhiteSpace(b));
}

// The first byte of `text` from `from` on that is not handed on as it is, or its size. Inline:
// most texts and values of a page are a few bytes long, and there are millions of them.
[[gnu::always_inline]] inline std::size_t FirstChange(std::string_view text, std::size_t from) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const p =
      engine::FindFirstByWords(begin + from, begin + text.size(), Changed, IsChanged);
  return static_cast<std::size_t>(p - begin);
}

// Appends the form of `c` (whose UTF-8 is `utf8`, outside ASCII).
void AppendForm(char32_t c, std::string_view utf8, std::string& out) {
  // The places where a word may break, shown as nothing, are the layout's to act on.
  if (c == kSoftHyphen || c == kZeroWidthSpace) {
    out += utf8;
    return;
  }
  const text::Cp437Form form = text::Cp437FormOf(c);
  if (form.length == 1 && form.bytes[0] == '?') {
    // An ideograph the code page lacks still lets a line break beside it, as it did.
    switch (BreakClassOf(c)) {
      case BreakClass::kIdeographic:
      case BreakClass::kIdeographicClosing:
        out += "?";
        out += kZeroWidthSpaceUtf8;
        return;
      case BreakClass::kIdeographicOpening:
        out += kZeroWidthSpaceUtf8;
        out += "?";
        return;
      case BreakClass::kOther:
      case BreakClass::kClosing:
      case BreakClass::kOpening:
      case BreakClass::kGlue:
        break;
    }
  }
  for (const char b : form.View()) out += text::Cp437ByteAsUtf8(static_cast<unsigned char>(b));
}

// Appends `text` brought to code page 437 characters; `change` is its first byte to bring.
void AppendBrought(std::string_view text, std::size_t change, std::string& out) {
  std::size_t done = 0;
  while (change < text.size()) {
    out.append(text, done, change - done);
    const Utf8Character character = Utf8CharacterAt(text.substr(change));
    if (!character.valid) {
      // Not UTF-8, which the decoder never hands over: shown as a character with no form.
      out.push_back('?');
      done = change + character.length;
    } else {
      const char32_t c =
          text::DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data() + change));
      if (c >= 0x80) AppendForm(c, text.substr(change, character.length), out);
      done = change + character.length;
    }
    // Letters outside ASCII come in runs in most languages.
    const bool next_outside_ascii =
        done < text.size() && static_cast<unsigned char>(text[done]) >= 0x80;
    change = next_outside_ascii ? done : FirstChange(text, done);
  }
  out.append(text, done);
}

// Appends `text` brought to code page 437 characters. Out of line: few values need it.
[[gnu::noinline]] void AppendAllBrought(std::string_view text, std::string& out) {
  AppendBrought(text, FirstChange(text, 0), out);
}

}  // namespace

Cp437ShownContent::Cp437ShownContent(ShownContentSink& next) : next_(next) {}

void Cp437ShownContent::Open(const OpenElement& element) {
  // Only the values the layout reads are brought: most attributes of a page (class, href, id,
  // style) are long and never shown.
  const auto to_bring = [](const Attribute& attribute) {
    return LayoutReadsValueOf(attribute.name) &&
           FirstChange(attribute.value, 0) < attribute.value.size();
  };
  bool any = false;
  for (const Attribute& attribute : element.attributes) {
    if (to_bring(attribute)) {
      any = true;
      break;
    }
  }
  if (!any) {
    next_.Open(element);
    return;
  }
  // The values first, then their views: the buffer may move while it grows. A value the layout
  // does not read is left as it came and has no end in values_.
  constexpr std::size_t kAsItCame = static_cast<std::size_t>(-1);
  values_.clear();
  attributes_.clear();
  ends_.clear();
  for (const Attribute& attribute : element.attributes) {
    if (LayoutReadsValueOf(attribute.name)) {
      AppendAllBrought(attribute.value, values_);
      ends_.push_back(values_.size());
    } else {
      ends_.push_back(kAsItCame);
    }
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i < element.attributes.size(); ++i) {
    if (ends_[i] == kAsItCame) {
      attributes_.push_back(element.attributes[i]);
      continue;
    }
    const std::string_view value = std::string_view(values_).substr(start, ends_[i] - start);
    attributes_.push_back({element.attributes[i].name, value});
    start = ends_[i];
  }
  OpenElement brought = element;
  brought.attributes = attributes_;
  next_.Open(brought);
}

void Cp437ShownContent::Close(Element element) {
  next_.Close(element);
}

void Cp437ShownContent::Text(std::string_view utf8) {
  const std::size_t change = FirstChange(utf8, 0);
  if (change == utf8.size()) {
    next_.Text(utf8);
    return;
  }
  text_.clear();
  AppendBrought(utf8, change, text_);
  if (!text_.empty()) next_.Text(text_);
}

void Cp437ShownContent::End() {
  next_.End();
}

void Cp437ShownContent::BaseAddress(std::string_view href) {
  next_.BaseAddress(href);
}

}  // namespace velmorin::readable
