#include "text/utf8_decoder.h"

#include <cstdint>

#include "text/utf8_bytes.h"

namespace velmorin::text {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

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
    if (end - p >= 64 && AllAscii64(p)) {
      p += 64;
      continue;
    }
    if (end - p >= 8 && AllAscii8(p)) {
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
    const Utf8Lead lead = Utf8LeadOf(*p);
    if (lead.continuations == 0) {
      hand_on(p);
      Replace(out);
      valid = ++p;
      continue;
    }
    std::size_t i = 1;
    unsigned char lower = lead.lower, upper = lead.upper;
    for (; i <= lead.continuations && p + i < end; ++i) {
      if (p[i] < lower || p[i] > upper) break;
      lower = 0x80;
      upper = 0xBF;
    }
    if (i > lead.continuations) {
      p += i;
      continue;
    }
    hand_on(p);
    if (p + i == end) {
      // Cut by the end of the piece: kept for the next one.
      carried_size_ = i;
      std::memcpy(carried_, p, i);
      needed_ = lead.continuations + 1 - i;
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
