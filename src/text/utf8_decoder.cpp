#include "text/utf8_decoder.h"

#include <cstdint>
#include <cstring>

namespace velmorin::text {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The continuation bytes a lead byte needs, and the range its first continuation byte must lie
// in (the later ones lie in 0x80-0xBF); 0 needed for a byte that begins no sequence.
struct Lead {
  std::size_t needed;
  unsigned char lower, upper;
};

Lead LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};  // no surrogates
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};  // nothing above U+10FFFF
  return {0, 0, 0};
}

bool Ascii8(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return (word & 0x8080808080808080ull) == 0;
}

bool Ascii64(const unsigned char* p) {
  std::uint64_t words[8];
  std::memcpy(words, p, 64);
  std::uint64_t any = 0;
  for (const std::uint64_t word : words) any |= word;
  return (any & 0x8080808080808080ull) == 0;
}

}  // namespace

void Utf8Decoder::Replace(DecodedTextSink& out) {
  replaced_ = true;
  out.Append(kReplacement);
}

// Goes on with a sequence begun in the last piece; returns where the piece goes on.
const unsigned char* Utf8Decoder::FinishCarried(const unsigned char* p, const unsigned char* end,
                                                DecodedTextSink& out) {
  while (needed_ > 0 && p < end) {
    if (*p < lower_ || *p > upper_) {
      needed_ = carried_size_ = 0;
      Replace(out);  // the byte is looked at again, as the start of what follows
      return p;
    }
    carried_[carried_size_++] = *p++;
    lower_ = 0x80;
    upper_ = 0xBF;
    if (--needed_ == 0) {
      out.Append({reinterpret_cast<const char*>(carried_), carried_size_});
      carried_size_ = 0;
    }
  }
  return p;
}

void Utf8Decoder::Decode(std::string_view bytes, DecodedTextSink& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  p = FinishCarried(p, end, out);
  const unsigned char* valid = p;  // the start of the valid bytes not yet handed on
  const auto hand_on = [&](const unsigned char* to) {
    if (to != valid)
      out.Append({reinterpret_cast<const char*>(valid), static_cast<std::size_t>(to - valid)});
  };
  while (p < end) {
    if (end - p >= 64 && Ascii64(p)) {
      p += 64;
      continue;
    }
    if (end - p >= 8 && Ascii8(p)) {
      p += 8;
      continue;
    }
    if (*p < 0x80) {
      ++p;
      continue;
    }
    // Text in other scripts is mostly characters of two or three bytes with no special
    // limits (Greek, Cyrillic, most of Chinese): taken without the general path.
    if (end - p >= 3 && (p[1] & 0xC0) == 0x80) {
      if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        p += 2;
        continue;
      }
      if (((p[0] >= 0xE1 && p[0] <= 0xEC) || p[0] == 0xEE || p[0] == 0xEF) &&
          (p[2] & 0xC0) == 0x80) {
        p += 3;
        continue;
      }
    }
    const Lead lead = LeadOf(*p);
    if (lead.needed == 0) {
      hand_on(p);
      Replace(out);
      valid = ++p;
      continue;
    }
    std::size_t i = 1;
    unsigned char lower = lead.lower, upper = lead.upper;
    for (; i <= lead.needed && p + i < end; ++i) {
      if (p[i] < lower || p[i] > upper) break;
      lower = 0x80;
      upper = 0xBF;
    }
    if (i > lead.needed) {
      p += i;
      continue;
    }
    hand_on(p);
    if (p + i == end) {
      // Cut by the end of the piece: kept for the next one.
      carried_size_ = i;
      std::memcpy(carried_, p, i);
      needed_ = lead.needed + 1 - i;
      lower_ = lower;
      upper_ = upper;
      return;
    }
    Replace(out);
    p += i;
    valid = p;
  }
  hand_on(end);
}

// The carried bytes, their count, how many are still to come and the range of the next one
// (bytes of a sequence ended before are no part of it).
DecoderState Utf8Decoder::State() const {
  DecoderState state;
  std::memcpy(state.bytes.data(), carried_, carried_size_);
  state.bytes[4] = static_cast<unsigned char>(carried_size_);
  state.bytes[5] = static_cast<unsigned char>(needed_);
  // With no sequence begun the range is not looked at before a lead byte sets it.
  state.bytes[6] = needed_ == 0 ? 0x80 : lower_;
  state.bytes[7] = needed_ == 0 ? 0xBF : upper_;
  return state;
}

void Utf8Decoder::Resume(const DecoderState& state) {
  std::memcpy(carried_, state.bytes.data(), 4);
  carried_size_ = state.bytes[4];
  needed_ = state.bytes[5];
  lower_ = state.bytes[6];
  upper_ = state.bytes[7];
}

void Utf8Decoder::Finish(DecodedTextSink& out) {
  if (needed_ == 0) return;
  needed_ = carried_size_ = 0;
  Replace(out);
}

}  // namespace velmorin::text
