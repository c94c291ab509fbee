#include "console/key_decoder.h"

#include <array>
#include <utility>

#include "console/console.h"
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
constexpr char FunctionKey(int n) {
  return static_cast<char>(kScanF1 + n - 1);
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
  char scan;
};
constexpr std::array<LetterKey, 10> kLetterKeys = {{{'A', kScanUp},
                                                    {'B', kScanDown},
                                                    {'C', kScanRight},
                                                    {'D', kScanLeft},
                                                    {'H', kScanHome},
                                                    {'F', kScanEnd},
                                                    {'P', FunctionKey(1)},
                                                    {'Q', FunctionKey(2)},
                                                    {'R', FunctionKey(3)},
                                                    {'S', FunctionKey(4)}}};

struct NumberKey {
  int number;
  char scan;
};
constexpr std::array<NumberKey, 20> kNumberKeys = {{
    {1, kScanHome},       {2, kScanInsert},      {3, kScanDelete},     {4, kScanEnd},
    {5, kScanPageUp},     {6, kScanPageDown},    {7, kScanHome},       {8, kScanEnd},
    {11, FunctionKey(1)}, {12, FunctionKey(2)},  {13, FunctionKey(3)}, {14, FunctionKey(4)},
    {15, FunctionKey(5)}, {17, FunctionKey(6)},  {18, FunctionKey(7)}, {19, FunctionKey(8)},
    {20, FunctionKey(9)}, {21, FunctionKey(10)}, {23, kScanF11},       {24, kScanF12},
}};

std::optional<std::string> KeyOfLetter(unsigned char final) {
  for (const LetterKey& entry : kLetterKeys) {
    if (entry.final == final) return Extended(entry.scan);
  }
  return std::nullopt;
}

std::optional<std::string> KeyOfNumber(int number) {
  for (const NumberKey& entry : kNumberKeys) {
    if (entry.number == number) return Extended(entry.scan);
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

// The key of a complete CSI sequence. A letter key takes no parameters or a first parameter of
// 1 (modifiers follow it), so replies such as the cursor report CSI row;col R stay no key.
std::optional<std::string> CsiKey(std::string_view params, unsigned char final) {
  if (final == '~') return KeyOfNumber(LeadingNumber(params));
  if (!params.empty() && LeadingNumber(params) != 1) return std::nullopt;
  return KeyOfLetter(final);
}

std::optional<std::string> Ss3Key(std::string_view, unsigned char final) {
  return KeyOfLetter(final);
}

using SequenceKey = std::optional<std::string> (*)(std::string_view, unsigned char);

// ESC, an introducer, parameter bytes and a final byte. A byte that cannot belong to the
// sequence breaks it off: what came before is dropped and that byte is decoded afresh.
Step ScanControlSequence(std::string_view bytes, SequenceKey key_of) {
  std::size_t end = 2;
  while (end < bytes.size() && IsParameterByte(ByteAt(bytes, end))) ++end;
  if (end == bytes.size()) return Unfinished();
  if (!IsFinalByte(ByteAt(bytes, end))) return Swallow(end);
  return {end + 1, key_of(bytes.substr(2, end - 2), ByteAt(bytes, end))};
}

// The Linux console's F1-F5: CSI [ A to CSI [ E.
Step ScanLinuxFunctionKey(std::string_view bytes) {
  if (bytes.size() < 4) return Unfinished();
  const unsigned char last = ByteAt(bytes, 3);
  if (last >= 'A' && last <= 'E') return KeyStep(4, Extended(FunctionKey(last - 'A' + 1)));
  return Swallow(IsFinalByte(last) || IsParameterByte(last) ? 4 : 3);
}

Step ScanAfterEscape(std::string_view bytes);

// ESC ESC: Alt in front of a sequence, or Esc pressed before another Esc.
Step ScanAltSequence(std::string_view bytes) {
  if (bytes.size() < 3) return Unfinished();
  if (bytes[2] != '[' && bytes[2] != 'O') return KeyStep(1, std::string(1, kEsc));
  Step inner = ScanAfterEscape(bytes.substr(1));
  if (inner.consumed == 0) return Unfinished();
  return {inner.consumed + 1, std::move(inner.key)};
}

Step ScanAfterEscape(std::string_view bytes) {
  if (bytes.size() < 2) return Unfinished();
  switch (bytes[1]) {
    case '[':
      if (bytes.size() < 3) return Unfinished();
      if (bytes[2] == '[') return ScanLinuxFunctionKey(bytes);
      return ScanControlSequence(bytes, CsiKey);
    case 'O':
      return ScanControlSequence(bytes, Ss3Key);
    case kEsc:
      return ScanAltSequence(bytes);
    default:
      return KeyStep(1, std::string(1, kEsc));
  }
}

Step ScanEscape(std::string_view bytes, bool expired) {
  Step step = ScanAfterEscape(bytes);
  if (step.consumed == 0 && expired) return KeyStep(1, std::string(1, kEsc));
  return step;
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
