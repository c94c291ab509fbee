#include "console/key_decoder.h"

#include <array>
#include <utility>

#include "console/console.h"
#include "console/cursor_report.h"
#include "console/extended_keys.h"
#include "text/codeset_table.h"

namespace velmorin::console {
namespace {

constexpr unsigned char kDel = 0x7F;

// One decoding step at the start of the held bytes.
struct Step {
  std::size_t consumed = 0;  // 0: an unfinished sequence that waits for more bytes
  std::optional<std::string> key;
};

Step Unfinished() {
  return {};
}
Step Swallow(std::size_t bytes) {
  return {bytes, std::nullopt};
}
Step KeyStep(std::size_t bytes, std::string key) {
  return {bytes, std::move(key)};
}
std::string Extended(char scan) {
  return std::string{'\0', scan};
}

unsigned char ByteAt(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}
// Parameter (0x30-0x3F) and intermediate (0x20-0x2F) bytes of a control sequence.
bool IsParameterByte(unsigned char b) {
  return b >= 0x20 && b <= 0x3F;
}
bool IsFinalByte(unsigned char b) {
  return b >= 0x40 && b <= 0x7E;
}

struct LetterKey {
  unsigned char final;
  NamedKey key;
};
constexpr std::array<LetterKey, 10> kLetterKeys = {{{'A', NamedKey::kUp},
                                                    {'B', NamedKey::kDown},
                                                    {'C', NamedKey::kRight},
                                                    {'D', NamedKey::kLeft},
                                                    {'H', NamedKey::kHome},
                                                    {'F', NamedKey::kEnd},
                                                    {'P', NamedKey::kF1},
                                                    {'Q', NamedKey::kF2},
                                                    {'R', NamedKey::kF3},
                                                    {'S', NamedKey::kF4}}};

struct NumberKey {
  int number;
  NamedKey key;
};
constexpr std::array<NumberKey, 20> kNumberKeys = {{
    {1, NamedKey::kHome},   {2, NamedKey::kInsert},   {3, NamedKey::kDelete}, {4, NamedKey::kEnd},
    {5, NamedKey::kPageUp}, {6, NamedKey::kPageDown}, {7, NamedKey::kHome},   {8, NamedKey::kEnd},
    {11, NamedKey::kF1},    {12, NamedKey::kF2},      {13, NamedKey::kF3},    {14, NamedKey::kF4},
    {15, NamedKey::kF5},    {17, NamedKey::kF6},      {18, NamedKey::kF7},    {19, NamedKey::kF8},
    {20, NamedKey::kF9},    {21, NamedKey::kF10},     {23, NamedKey::kF11},   {24, NamedKey::kF12},
}};

std::optional<NamedKey> KeyOfLetter(unsigned char final) {
  for (const LetterKey& entry : kLetterKeys) {
    if (entry.final == final) return entry.key;
  }
  return std::nullopt;
}

std::optional<NamedKey> KeyOfNumber(int number) {
  for (const NumberKey& entry : kNumberKeys) {
    if (entry.number == number) return entry.key;
  }
  return std::nullopt;
}

// The number the parameters start with; 0 when they start with no digit.
int LeadingNumber(std::string_view params) {
  constexpr int kLargest = 1000;  // beyond every key number; stops an overflow
  int number = 0;
  for (char c : params) {
    if (c < '0' || c > '9' || number >= kLargest) break;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The modifier parameter, 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8, as its one modifier.
KeyModifier ModifierOf(int parameter) {
  const int held = parameter - 1;
  if (held <= 0 || held > 15) return KeyModifier::kNone;
  if ((held & (2 | 8)) != 0) return KeyModifier::kAlt;
  if ((held & 4) != 0) return KeyModifier::kCtrl;
  return KeyModifier::kShift;
}

// The modifier of a key's parameters: the second one ("1;5" is Ctrl), or none.
KeyModifier SecondParameterModifier(std::string_view params) {
  const std::size_t separator = params.find(';');
  if (separator == std::string_view::npos) return KeyModifier::kNone;
  return ModifierOf(LeadingNumber(params.substr(separator + 1)));
}

// The modifier of a sequence: an ESC in front of it (Alt) over the one in its parameters.
KeyModifier Strongest(KeyModifier prefix, KeyModifier in_parameters) {
  return prefix != KeyModifier::kNone ? prefix : in_parameters;
}

// The key of a complete CSI sequence. A letter key takes no parameters or a first parameter of
// 1 (modifiers follow it), so replies such as the cursor report CSI row;col R stay no key.
std::optional<std::string> CsiKey(std::string_view params, unsigned char final,
                                  KeyModifier prefix) {
  std::optional<NamedKey> key;
  if (final == '~') {
    key = KeyOfNumber(LeadingNumber(params));
  } else if (params.empty() || LeadingNumber(params) == 1) {
    key = KeyOfLetter(final);
  }
  if (!key) return std::nullopt;
  return ExtendedKey(*key, Strongest(prefix, SecondParameterModifier(params)));
}

// Some terminals put the modifier alone in front of an SS3 key's letter (SS3 5 A).
std::optional<std::string> Ss3Key(std::string_view params, unsigned char final,
                                  KeyModifier prefix) {
  const std::optional<NamedKey> key = KeyOfLetter(final);
  if (!key) return std::nullopt;
  const KeyModifier modifier = params.find(';') != std::string_view::npos
                                   ? SecondParameterModifier(params)
                                   : ModifierOf(LeadingNumber(params));
  return ExtendedKey(*key, Strongest(prefix, modifier));
}

using SequenceKey = std::optional<std::string> (*)(std::string_view, unsigned char, KeyModifier);

// ESC, an introducer, parameter bytes and a final byte. A byte that cannot belong to the
// sequence breaks it off: what came before is dropped and that byte is decoded afresh.
Step ScanControlSequence(std::string_view bytes, SequenceKey key_of, KeyModifier prefix) {
  std::size_t end = 2;
  while (end < bytes.size() && IsParameterByte(ByteAt(bytes, end))) ++end;
  if (end == bytes.size()) return Unfinished();
  if (!IsFinalByte(ByteAt(bytes, end))) return Swallow(end);
  return {end + 1, key_of(bytes.substr(2, end - 2), ByteAt(bytes, end), prefix)};
}

// The Linux console's F1-F5: CSI [ A to CSI [ E.
Step ScanLinuxFunctionKey(std::string_view bytes, KeyModifier prefix) {
  if (bytes.size() < 4) return Unfinished();
  const unsigned char last = ByteAt(bytes, 3);
  if (last >= 'A' && last <= 'E') {
    const auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (last - 'A'));
    return KeyStep(4, ExtendedKey(key, prefix));
  }
  return Swallow(IsFinalByte(last) || IsParameterByte(last) ? 4 : 3);
}

Step ScanAfterEscape(std::string_view bytes, KeyModifier prefix);

// ESC ESC: Alt in front of a sequence, or Esc pressed before another Esc.
Step ScanAltSequence(std::string_view bytes) {
  if (bytes.size() < 3) return Unfinished();
  if (bytes[2] != '[' && bytes[2] != 'O') return KeyStep(1, std::string(1, kEsc));
  Step inner = ScanAfterEscape(bytes.substr(1), KeyModifier::kAlt);
  if (inner.consumed == 0) return Unfinished();
  return {inner.consumed + 1, std::move(inner.key)};
}

// ESC and a character: Alt held with its key, which gives an extended key of its own (one that
// the program has no use for) or none. Any other byte after ESC follows an Esc.
Step ScanAltCharacter(std::string_view bytes) {
  const unsigned char typed = ByteAt(bytes, 1);
  if (std::optional<std::string> key = AltKey(static_cast<char>(typed))) {
    return KeyStep(2, std::move(*key));
  }
  if (typed >= 0x20 && typed < kDel) return Swallow(2);
  return KeyStep(1, std::string(1, kEsc));
}

// `prefix`: the modifier of an ESC in front of the sequence (Alt), else none.
Step ScanAfterEscape(std::string_view bytes, KeyModifier prefix) {
  if (bytes.size() < 2) return Unfinished();
  switch (bytes[1]) {
    case '[':
      if (bytes.size() < 3) return Unfinished();
      if (bytes[2] == '[') return ScanLinuxFunctionKey(bytes, prefix);
      return ScanControlSequence(bytes, CsiKey, prefix);
    case 'O':
      return ScanControlSequence(bytes, Ss3Key, prefix);
    case kEsc:
      return ScanAltSequence(bytes);
    default:
      return ScanAltCharacter(bytes);
  }
}

// When the time runs out on ESC [ or ESC O alone, no sequence came: that was Alt+[ or Alt+O.
Step ScanEscape(std::string_view bytes, bool expired) {
  Step step = ScanAfterEscape(bytes, KeyModifier::kNone);
  if (step.consumed != 0 || !expired) return step;
  if (bytes.size() == 2) return ScanAltCharacter(bytes);
  return KeyStep(1, std::string(1, kEsc));
}

// A character typed in UTF-8, as its code page 437 byte.
Step ScanUtf8(std::string_view bytes, bool expired) {
  const std::size_t length = text::Utf8SequenceLength(ByteAt(bytes, 0));
  if (length == 0) return Swallow(1);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return expired ? Swallow(i) : Unfinished();
    if ((ByteAt(bytes, i) & 0xC0) != 0x80) return Swallow(i);
  }
  std::string byte = text::Utf8ToCp437(bytes.substr(0, length));
  // A glyph that code page 437 keeps among its control codes (the arrows, the house) is a
  // character the user typed, not Esc or Backspace: it gives no key.
  if (byte.empty() || static_cast<unsigned char>(byte[0]) < 0x20 || byte[0] == '') {
    return Swallow(length);
  }
  return KeyStep(length, std::move(byte));
}

// A character typed in another codeset, one byte each, as its code page 437 byte.
Step ScanCodesetByte(unsigned char b) {
  const std::optional<unsigned char> cp437 = text::LocaleCodesetTable().Cp437Of(b);
  // As for UTF-8: a character that code page 437 lacks, or keeps among its controls, is none.
  if (!cp437 || *cp437 < 0x20 || *cp437 == kDel) return Swallow(1);
  return KeyStep(1, std::string(1, static_cast<char>(*cp437)));
}

std::string SingleByteKey(unsigned char b) {
  switch (b) {
    case kDel:
    case '\b':
      return "\b";
    case '\r':
    case '\n':
      return "\r";
    case '\0':
      return Extended(kScanNul);
    default:
      return std::string(1, static_cast<char>(b));
  }
}

Step ScanKey(std::string_view bytes, bool expired, text::TextEncoding encoding) {
  const unsigned char first = ByteAt(bytes, 0);
  if (first == kEsc) return ScanEscape(bytes, expired);
  switch (encoding) {
    case text::TextEncoding::kUtf8:
      if (first >= 0x80) return ScanUtf8(bytes, expired);
      break;
    case text::TextEncoding::kCodeset:
      if (first >= 0x80) return ScanCodesetByte(first);
      break;
    case text::TextEncoding::kCp437:
      break;
  }
  return KeyStep(1, SingleByteKey(first));
}

}  // namespace

KeyDecoder::KeyDecoder(text::TextEncoding encoding) : encoding_(encoding) {}

void KeyDecoder::Feed(std::string_view bytes) {
  for (char b : bytes) {
    held_.push_back(b);
    Decode(false);
  }
}

void KeyDecoder::Expire() {
  skipping_ = false;
  Decode(true);
  after_cr_ = false;
}

std::optional<std::string> KeyDecoder::TakeKey() {
  if (keys_.empty()) return std::nullopt;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::Decode(bool expired) {
  while (!held_.empty()) {
    if (skipping_) {
      SkipHeldByte();
      continue;
    }
    // The answer may come behind a held ESC (Esc pressed just before it), which it must not
    // complete: it is taken out, and what is left waits on.
    if (report_expected_ && TakeCursorReport(held_)) {
      report_expected_ = false;
      continue;
    }
    const bool lf_after_cr = after_cr_ && held_[0] == '\n';
    Step step = lf_after_cr ? Swallow(1) : ScanKey(held_, expired, encoding_);
    if (step.consumed == 0) {
      skipping_ = held_.size() > kMaxHeldBytes;
      if (skipping_) held_.clear();
      return;
    }
    after_cr_ = step.consumed == 1 && held_[0] == '\r';
    held_.erase(0, step.consumed);
    if (step.key) keys_.push_back(std::move(*step.key));
  }
}

void KeyDecoder::SkipHeldByte() {
  const auto b = static_cast<unsigned char>(held_[0]);
  if (IsParameterByte(b) || IsFinalByte(b)) {
    held_.erase(0, 1);
    skipping_ = !IsFinalByte(b);
    return;
  }
  // Not part of the sequence: it ends the skip and is decoded as what it is.
  skipping_ = false;
}

}  // namespace velmorin::console
