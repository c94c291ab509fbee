/*
 * Converts text between code page 437, UTF-8 and the locale's codeset. Conversions into and out of
 * UTF-8 go one Unicode character at a time: kCp437 turns a byte into its character, and a sorted
 * reverse table, built on first use, turns a character back into its byte. The functions that take
 * a TextEncoding pick the UTF-8, codeset or pass-through path, and the Locale ones call them with
 * LocaleEncoding(). From UTF-8 or a codeset, the plain conversions drop what has no byte, while
 * the Showable ones write "?" for it and for control bytes.
 */
#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "text/codeset_table.h"

namespace velmorin::text {
namespace {

// What each byte shows on the PC text screen; byte 0, blank there, stays NUL so that every
// byte has a character of its own.
constexpr std::array<char32_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Below this a character and its byte are the same number, so UnicodeToCp437 answers without a
// search.
constexpr char32_t kFirstNonAscii = 0x80;
constexpr char32_t kLastUnicode = 0x10FFFF;

// Characters outside ASCII with the byte that shows them, sorted for a binary search.
using ReverseTable = std::array<std::pair<char32_t, unsigned char>, 256>;

// Gives 160 real entries: bytes 1 to 31, 127 and 128 to 255, whose characters all lie at 0x80 or
// above. Byte 0 and bytes 32 to 126 stay out, because UnicodeToCp437 answers ASCII before it
// searches.
ReverseTable BuildReverseTable() {
  ReverseTable table{};
  std::size_t used = 0;
  for (std::size_t b = 0; b < kCp437.size(); ++b) {
    if (kCp437[b] >= kFirstNonAscii) table[used++] = {kCp437[b], static_cast<unsigned char>(b)};
  }
  // Pad with entries above every character so the sorted part stays in front.
  for (std::size_t i = used; i < table.size(); ++i) table[i] = {kLastUnicode + 1, 0};
  // kCp437 is in byte order, but the binary search needs ascending characters.
  std::sort(table.begin(), table.end());
  return table;
}

// U+00E9 becomes C3 A9, and U+2302 becomes E2 8C 82. A character above U+FFFF would need a fourth
// byte, which this does not write, so it is only for characters taken from kCp437.
void AppendUtf8(char32_t c, std::string& out) {
  auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else {
    // The table holds nothing beyond the Basic Multilingual Plane.
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

struct DecodedChar {
  std::optional<char32_t> value;  // empty for an invalid sequence
  std::size_t length;             // bytes consumed, at least 1
};

bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// Decodes the character at the start of `text`. An invalid sequence consumes only the bytes
// up to the first one that does not fit, so the character after it is not lost.
DecodedChar DecodeUtf8(std::string_view text) {
  // `text` must not be empty; both callers loop only while bytes remain.
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0) return {std::nullopt, 1};
  // The mask keeps the lead byte's payload: five bits for length 2, four for 3, three for 4. For
  // E2 8C 82 it leaves 2, then the loop makes 0x8C and finally 0x2302.
  char32_t value = length == 1 ? lead : lead & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    // Covers both a sequence cut by the end of the text and one broken by another byte. In E2 41
    // the loop stops at i = 1, so only E2 is consumed and the "A" is decoded next.
    if (i >= text.size() || !IsContinuation(static_cast<unsigned char>(text[i]))) {
      return {std::nullopt, i};
    }
    value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
  }
  // The smallest value that needs each length, indexed by length. A smaller one is an overlong
  // form: E0 80 80 decodes to 0, below 0x800, and is rejected.
  constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // The lead byte alone does not rule these out: ED A0 80 gives the surrogate 0xD800, and F4 90 80
  // 80 gives 0x110000. The whole sequence is consumed, so it counts as one invalid character.
  if (value < kSmallest[length] || surrogate || value > kLastUnicode) {
    return {std::nullopt, length};
  }
  return {value, length};
}

constexpr char kPlaceholder = '?';

bool IsControl(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}

// What the screen shows for a code page 437 byte that came from outside: itself, unless the
// terminal would act on it.
char Showable(unsigned char b) {
  // Bytes from 0x80 up pass, since only those below 0x20 and 0x7F count as control bytes here.
  return IsControl(b) ? kPlaceholder : static_cast<char>(b);
}

std::string ShowableUtf8(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const DecodedChar decoded = DecodeUtf8(text);
    text.remove_prefix(decoded.length);
    // The control check has to follow the conversion, because a harmless-looking character can map
    // to a control byte: U+266A is byte 0x0D, which Showable turns into "?".
    const std::optional<unsigned char> b =
        decoded.value ? UnicodeToCp437(*decoded.value) : std::nullopt;
    out.push_back(b ? Showable(*b) : kPlaceholder);
  }
  return out;
}

std::string ShowableCodeset(std::string_view text) {
  const CodesetTable& table = LocaleCodesetTable();
  std::string out;
  for (const char c : text) {
    // Works byte by byte, so the result is as long as the input. The cast keeps bytes from 0x80 up
    // from turning negative where char is signed.
    const std::optional<unsigned char> b = table.Cp437Of(static_cast<unsigned char>(c));
    out.push_back(b ? Showable(*b) : kPlaceholder);
  }
  return out;
}

}  // namespace

std::optional<unsigned char> UnicodeToCp437(char32_t c) {
  if (c < kFirstNonAscii) return static_cast<unsigned char>(c);
  // Built once, by the first call with a character outside ASCII; C++ makes this initialization
  // safe between threads.
  static const ReverseTable kReverse = BuildReverseTable();
  const auto* const it =
      std::lower_bound(kReverse.begin(), kReverse.end(), std::pair<char32_t, unsigned char>{c, 0});
  // The search stops at the first entry not below `c`, which for a character without a byte is a
  // larger neighbour, so equality must be checked.
  if (it == kReverse.end() || it->first != c) return std::nullopt;
  return it->second;
}

char32_t Cp437ToUnicode(unsigned char b) {
  return kCp437[b];
}

// 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and
// up would pass U+10FFFF; all of them give 0.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Control bytes turn into their screen glyphs, line ends included: byte 0x0A becomes U+25D9, not a
// newline. Utf8ToCp437 maps the glyph back to 0x0A.
std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char b : text) AppendUtf8(Cp437ToUnicode(static_cast<unsigned char>(b)), out);
  return out;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const DecodedChar decoded = DecodeUtf8(text);
    // Removed before the validity check, so that skipping an invalid sequence still advances the
    // loop.
    text.remove_prefix(decoded.length);
    if (!decoded.value) continue;
    if (const auto b = UnicodeToCp437(*decoded.value)) out.push_back(static_cast<char>(*b));
  }
  return out;
}

std::string Cp437ToEncoding(std::string_view text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return Cp437ToUtf8(text);
    case TextEncoding::kCodeset: {
      const CodesetTable& table = LocaleCodesetTable();
      std::string out;
      for (const char b : text) out += table.Shown(static_cast<unsigned char>(b));
      return out;
    }
    // Leaves the switch for the unchanged copy below.
    case TextEncoding::kCp437:
      break;
  }
  return std::string(text);
}

std::string EncodingToCp437(std::string_view text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return Utf8ToCp437(text);
    case TextEncoding::kCodeset: {
      const CodesetTable& table = LocaleCodesetTable();
      std::string out;
      for (const char c : text) {
        // A byte without a counterpart is skipped, so the result can be shorter than the input.
        if (const auto b = table.Cp437Of(static_cast<unsigned char>(c))) {
          out.push_back(static_cast<char>(*b));
        }
      }
      return out;
    }
    case TextEncoding::kCp437:
      break;
  }
  return std::string(text);
}

std::string ShowableCp437(std::string_view text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      return ShowableUtf8(text);
    case TextEncoding::kCodeset:
      return ShowableCodeset(text);
    case TextEncoding::kCp437:
      break;
  }
  // Even text already in code page 437 is filtered, because its control bytes would reach the
  // terminal unchanged.
  std::string out;
  for (const char b : text) out.push_back(Showable(static_cast<unsigned char>(b)));
  return out;
}

// The "?" marks lose the original character, so a name needed again later must be kept in its
// original form.
std::string LocaleToShowableCp437(std::string_view text) {
  return ShowableCp437(text, LocaleEncoding());
}

std::string LocaleToCp437(std::string_view text) {
  return EncodingToCp437(text, LocaleEncoding());
}

std::string Cp437ToLocale(std::string_view text) {
  return Cp437ToEncoding(text, LocaleEncoding());
}

}  // namespace velmorin::text
