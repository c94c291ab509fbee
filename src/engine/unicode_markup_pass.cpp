#include "engine/unicode_markup_pass.h"

#include <algorithm>
#include <cstring>

#include "engine/byte_search.h"
#include "engine/slice_markup.h"
#include "engine/stop_bytes.h"
#include "text/utf8.h"

namespace velmorin::engine {
namespace {

bool IsDigit(unsigned char b) {
  return b >= '0' && b <= '9';
}
bool IsAsciiAlphanumeric(unsigned char b) {
  return IsDigit(b) || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}
int HexValue(unsigned char b) {
  if (IsDigit(b)) return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

}  // namespace

bool SameUnicodeMarkup(const UnicodeMarkupState& a, const UnicodeMarkupState& b) {
  if (!SameMarkup(a.markup, b.markup) || a.reference != b.reference) return false;
  switch (a.reference) {
    case OpenReference::kNone:
    case OpenReference::kAmpersand:
      return true;
    case OpenReference::kNamed:
    case OpenReference::kNumber:
    case OpenReference::kHexNumber:
      return a.reference_text == b.reference_text;
    case OpenReference::kDecimalDigits:
    case OpenReference::kHexDigits:
      return a.number == b.number;
  }
  return false;
}

void UnicodeMarkupPass::Feed(Iterator p, Iterator end) {
  Mark(p, end);
  while (p < end) {
    if (reference_ != Reference::kNone) {
      p = FeedReference(p, end);
    } else if (state_.in_tag) {
      p = FeedInTag(p, end);
    } else if (!state_.text_on) {
      p = FeedTextOff(p, end);
    } else {
      p = FeedText(p, end);
    }
  }
}

void UnicodeMarkupPass::Finish() {
  if (reference_ != Reference::kNone) AbandonReference(0);
  steps_.Carry(LineStep::kEnd);
}

UnicodeMarkupPass::Iterator UnicodeMarkupPass::FeedText(Iterator p, Iterator end) {
  p = FeedTextRuns(p, end);
  KeepLastTag(end);
  return p;
}

UnicodeMarkupPass::Iterator UnicodeMarkupPass::FeedTextRuns(Iterator p, Iterator end) {
  Recalled recalled = Remembered();
  while (p < end) {
    // Right after a tag there is often no run of text: the search is spared.
    if (*p != '<') {
      const Iterator stop = marks_.NextTextStop(p);
      if (stop != p) {
        steps_.AppendUnchangedRun(reinterpret_cast<const char*>(p),
                                  static_cast<std::size_t>(stop - p),
                                  static_cast<std::size_t>(end - p));
      }
      p = stop;
      if (p == end) return end;
    }
    // Most runs end at a tag: taken before the general dispatch, whose jump is dearer.
    if (*p == '<') [[likely]] {
      if (TagInText(p, end, recalled)) return p;
      continue;
    }
    switch (*p) {
      case kLineFeedByte:
        p = TakeLineFeeds(p, end);
        continue;
      case '>':
        return StrayTagClose(p, end);
      case '&':
        if (const Iterator next = WholeReference(p, end)) {
          p = next;
          continue;
        }
        reference_ = Reference::kAmpersand;
        return p + 1;
      case '\t':
      case '\v':
      case '\f':
        steps_.AppendTranslated(' ');
        break;
      default:  // the other controls, the carriage return among them, and DEL
        break;
    }
    ++p;
  }
  return p;
}

// Most references in text lie whole in the piece and end in ";": "&hellip;", "&#x1F600;".
// Such a one is decoded here at once, as FeedReference would decode it byte by byte: a name
// with its ";" that the table holds is the longest name its bytes begin with (no name goes on
// after a ";"), and the digits of a number end where the piece shows a byte that is no digit.
// Returns where to go on, or nullptr, having done nothing, for any other "&".
UnicodeMarkupPass::Iterator UnicodeMarkupPass::WholeReference(Iterator p, Iterator end) {
  const Iterator from = p + 1;
  if (from == end) return nullptr;
  if (*from == '#') {
    Iterator q = from + 1;
    const bool hex = q < end && (*q == 'x' || *q == 'X');
    if (hex) ++q;
    const Iterator digits = q;
    std::uint32_t value = 0;
    for (int digit; q < end && (digit = hex ? HexValue(*q) : (IsDigit(*q) ? *q - '0' : -1)) >= 0;
         ++q) {
      value = std::min<std::uint32_t>(value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit),
                                      text::kBeyondUnicode);
    }
    if (q == digits || q == end) return nullptr;
    if (*q == ';') ++q;
    steps_.Reserve(kReferenceSteps + static_cast<std::size_t>(end - q));
    Decoded(text::NumericReferenceCharacter(value));
    return q;
  }
  const std::size_t room = std::min(static_cast<std::size_t>(end - from), kLongestName);
  const auto* const semicolon = static_cast<const unsigned char*>(std::memchr(from, ';', room));
  if (semicolon == nullptr) return nullptr;
  const std::string_view name(reinterpret_cast<const char*>(from),
                              static_cast<std::size_t>(semicolon + 1 - from));
  // Pages repeat the same few names: the last one found is tried first.
  if (last_found_ == nullptr || last_found_->name != name) {
    const text::NamedReference* const found = text::FindNamedReference(name);
    if (found == nullptr) return nullptr;
    last_found_ = found;
  }
  const text::NamedReference* const found = last_found_;
  steps_.Reserve(kReferenceSteps + static_cast<std::size_t>(end - semicolon));
  Decoded(found->first);
  if (found->second != 0) Decoded(found->second);
  return semicolon + 1;
}

// One byte at a time: a reference is a few bytes long. A byte that cannot go on with it ends
// it and is left for the dispatch.
UnicodeMarkupPass::Iterator UnicodeMarkupPass::FeedReference(Iterator p, Iterator end) {
  while (p < end && reference_ != Reference::kNone) {
    const unsigned char b = *p;
    switch (reference_) {
      case Reference::kAmpersand:
        if (IsAsciiAlphanumeric(b)) {
          reference_ = Reference::kNamed;
          names_.Reset();
          reference_text_.clear();
          continue;
        }
        if (b == '#') {
          reference_ = Reference::kNumber;
          reference_text_.assign(1, '#');
          ++p;
          continue;
        }
        AbandonReference(static_cast<std::size_t>(end - p));
        return p;
      case Reference::kNamed:
        if (!names_.Take(b)) {
          EndNamedReference(static_cast<std::size_t>(end - p));
          return p;
        }
        reference_text_ += static_cast<char>(b);
        ++p;
        if (b == ';')
          EndNamedReference(static_cast<std::size_t>(end - p));  // no name goes on after its ";"
        continue;
      case Reference::kNumber:
        if (b == 'x' || b == 'X') {
          reference_ = Reference::kHexNumber;
          reference_text_ += static_cast<char>(b);
          ++p;
          continue;
        }
        if (!IsDigit(b)) {
          AbandonReference(static_cast<std::size_t>(end - p));
          return p;
        }
        reference_ = Reference::kDecimalDigits;
        number_ = 0;
        continue;
      case Reference::kHexNumber:
        if (HexValue(b) < 0) {
          AbandonReference(static_cast<std::size_t>(end - p));
          return p;
        }
        reference_ = Reference::kHexDigits;
        number_ = 0;
        continue;
      case Reference::kDecimalDigits:
      case Reference::kHexDigits: {
        const bool hex = reference_ == Reference::kHexDigits;
        const int digit = hex ? HexValue(b) : (IsDigit(b) ? b - '0' : -1);
        if (digit < 0) {
          if (b == ';') ++p;
          EndNumericReference(static_cast<std::size_t>(end - p));
          return p;
        }
        // Any number of digits: the value stops growing once it is beyond every character.
        number_ = std::min<std::uint32_t>(
            number_ * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit), text::kBeyondUnicode);
        ++p;
        continue;
      }
      case Reference::kNone:
        break;
    }
  }
  return p;
}

// The longest name read is the reference; the bytes read after it are text.
void UnicodeMarkupPass::EndNamedReference(std::size_t still_to_come) {
  reference_ = Reference::kNone;
  steps_.Reserve(kReferenceSteps + still_to_come);
  const text::NamedReference* const found = names_.Longest();
  if (found == nullptr) {
    Text("&");
    Text(reference_text_);
    return;
  }
  Decoded(found->first);
  if (found->second != 0) Decoded(found->second);
  Text(std::string_view(reference_text_).substr(found->name.size()));
}

void UnicodeMarkupPass::EndNumericReference(std::size_t still_to_come) {
  reference_ = Reference::kNone;
  steps_.Reserve(kReferenceSteps + still_to_come);
  Decoded(text::NumericReferenceCharacter(number_));
}

// An "&" that begins no reference, and what followed it so far, are text.
void UnicodeMarkupPass::AbandonReference(std::size_t still_to_come) {
  switch (reference_) {
    case Reference::kNamed:
      EndNamedReference(still_to_come);
      return;
    case Reference::kDecimalDigits:
    case Reference::kHexDigits:
      EndNumericReference(still_to_come);
      return;
    case Reference::kAmpersand:
      reference_ = Reference::kNone;
      steps_.Reserve(kReferenceSteps + still_to_come);
      Text("&");
      return;
    case Reference::kNumber:
    case Reference::kHexNumber:
      reference_ = Reference::kNone;
      steps_.Reserve(kReferenceSteps + still_to_come);
      Text("&");
      Text(reference_text_);
      return;
    case Reference::kNone:
      return;
  }
}

// The bytes of the character, each after a kDecoded step. A byte of the step stream below the
// space is always a step: a control from a reference is dropped here, and the white space
// among them (&#9;, &#10;) is a space.
void UnicodeMarkupPass::Decoded(char32_t c) {
  if (c < 0x20 || c == 0x7F) {
    if (c == '\t' || c == '\n' || c == '\v' || c == '\f') steps_.AppendDecoded(' ');
    return;
  }
  char bytes[4];
  const std::size_t n = text::EncodeUtf8(c, bytes);
  for (std::size_t i = 0; i < n; ++i) steps_.AppendDecoded(bytes[i]);
}

void UnicodeMarkupPass::Text(std::string_view text) {
  for (const char b : text) steps_.AppendTranslated(b);
}

}  // namespace velmorin::engine
