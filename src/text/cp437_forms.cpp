#include "text/cp437_forms.h"

#include <utf8proc.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "text/character_properties.h"
#include "text/cp437.h"

namespace velmorin::text {
namespace {

constexpr unsigned char kPlaceholder = '?';
constexpr unsigned char kBullet = 0xF9;  // ∙, where "•" would be the bell
constexpr unsigned char kNoBreakSpace = 0xFF;

// The longest decomposition there is holds 18 characters.
constexpr std::size_t kMaxDecomposition = 32;

constexpr utf8proc_option_t kDecomposition = static_cast<utf8proc_option_t>(
    UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_LUMP | UTF8PROC_STRIPMARK | UTF8PROC_IGNORE);

bool IsControlByte(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

// The printable byte that shows `c` itself, if any.
std::optional<unsigned char> PrintableByte(char32_t c) {
  switch (c) {
    case 0x2022:
      return kBullet;
    // The double quotation marks, which the lumping leaves out beside the single ones.
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
      return static_cast<unsigned char>('"');
    case 0x2007:  // figure space
    case 0x202F:  // narrow no-break space
      return kNoBreakSpace;
    default:
      break;
  }
  const std::optional<unsigned char> b = UnicodeToCp437(c);
  if (!b || IsControlByte(*b)) return std::nullopt;
  return b;
}

Cp437Form Placeholder() {
  Cp437Form form;
  form.length = 1;
  form.bytes[0] = static_cast<char>(kPlaceholder);
  return form;
}

// The form of a character outside ASCII.
Cp437Form FormOutsideAscii(char32_t c) {
  Cp437Form form;
  if (const std::optional<unsigned char> b = PrintableByte(c)) {
    form.length = 1;
    form.bytes[0] = static_cast<char>(*b);
    return form;
  }
  const auto code = static_cast<utf8proc_int32_t>(c);
  if (utf8proc_category(code) == UTF8PROC_CATEGORY_CC) return form;
  std::array<utf8proc_int32_t, kMaxDecomposition> parts{};
  int boundclass = UTF8PROC_BOUNDCLASS_START;
  const utf8proc_ssize_t count = utf8proc_decompose_char(
      code, parts.data(), static_cast<utf8proc_ssize_t>(parts.size()), kDecomposition, &boundclass);
  if (count < 0 || static_cast<std::size_t>(count) > Cp437Form::kMaxLength) return Placeholder();
  for (utf8proc_ssize_t i = 0; i < count; ++i) {
    const auto part = static_cast<char32_t>(parts[static_cast<std::size_t>(i)]);
    // A decomposition that comes back to the character itself found no other form.
    std::optional<unsigned char> b;
    if (part < 0x80) {
      if (!IsControlByte(static_cast<unsigned char>(part))) b = static_cast<unsigned char>(part);
    } else if (part != c) {
      b = PrintableByte(part);
    }
    if (!b) return Placeholder();
    form.bytes[form.length++] = static_cast<char>(*b);
  }
  return form;
}

// The forms of the Basic Multilingual Plane, each found the first time it is asked for and
// kept: pages that are not ASCII hold thousands of its characters, but few of its 63,000 kinds
// (finding them all at once would cost more than a typical page of ten megabytes). A form is
// kept as a word, its first byte its length with kKnown set (zero: not found yet); threads
// that find the same form at once store the same word.
constexpr unsigned char kKnown = 0x80;

std::uint64_t Packed(Cp437Form form) {
  form.length |= kKnown;
  return std::bit_cast<std::uint64_t>(form);
}

Cp437Form Unpacked(std::uint64_t word) {
  auto form = std::bit_cast<Cp437Form>(word);
  form.length = static_cast<unsigned char>(form.length & ~kKnown);
  return form;
}

Cp437Form SmallForm(char32_t c) {
  // Zero from the start (no guard, no work at start-up); its pages are taken as they are used.
  static std::array<std::atomic<std::uint64_t>, kSmallCharacters> forms;
  std::atomic<std::uint64_t>& kept = forms[c];
  std::uint64_t word = kept.load(std::memory_order_relaxed);
  if (word == 0) {
    // Surrogates are no characters; a decoder never hands one over.
    word = Packed(c >= 0xD800 && c <= 0xDFFF ? Placeholder() : FormOutsideAscii(c));
    kept.store(word, std::memory_order_relaxed);
  }
  return Unpacked(word);
}

// Each byte's character in UTF-8, its length in the last of four bytes.
using Utf8Table = std::array<std::array<char, 4>, 256>;

Utf8Table BuildUtf8Table() {
  Utf8Table table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    const std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(b)));
    for (std::size_t i = 0; i < utf8.size(); ++i) table[b][i] = utf8[i];
    table[b][3] = static_cast<char>(utf8.size());
  }
  return table;
}

}  // namespace

Cp437Form Cp437FormOf(char32_t c) {
  if (c < 0x80) {
    Cp437Form form;
    form.length = 1;
    form.bytes[0] = static_cast<char>(c);
    return form;
  }
  if (c < kSmallCharacters) return SmallForm(c);
  if (c > 0x10FFFF) return Placeholder();
  return FormOutsideAscii(c);
}

std::string_view Cp437ByteAsUtf8(unsigned char b) {
  static const Utf8Table kTable = BuildUtf8Table();
  const std::array<char, 4>& entry = kTable[b];
  return {entry.data(), static_cast<std::size_t>(entry[3])};
}

}  // namespace velmorin::text
