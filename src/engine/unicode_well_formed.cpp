#include "engine/unicode_well_formed.h"

#include <cstring>

namespace velmorin::engine {
namespace {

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

// What a byte from 0x80 up begins: how many continuation bytes follow it (0: it begins
// nothing), and the range of the first (narrower after E0 and F0, which would be overlong,
// ED, a surrogate, and F4, past U+10FFFF).
struct Lead {
  unsigned char continuations;
  unsigned char lower;
  unsigned char upper;
};

constexpr Lead LeadOf(unsigned b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  return {0, 0, 0};
}

struct LeadTable {
  Lead leads[128];
  constexpr LeadTable() : leads() {
    for (unsigned b = 0; b < 128; ++b) leads[b] = LeadOf(0x80 + b);
  }
};

constexpr LeadTable kLeads;

bool Continues(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

bool WellFormedUtf8::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  // The rest of a sequence the last piece ended inside.
  for (; well_formed_ && needed_ != 0 && p < end; ++p, --needed_) {
    well_formed_ = *p >= lower_ && *p <= upper_;
    lower_ = 0x80;
    upper_ = 0xBF;
  }
  // Whole sequences while the longest fits; the last bytes as the next piece may go on.
  while (well_formed_ && end - p >= 4) {
    if (*p < 0x80) {
      ++p;
      while (end - p >= 64 && Ascii64(p)) p += 64;
      while (end - p >= 8 && Ascii8(p)) p += 8;
      continue;
    }
    const Lead lead = kLeads.leads[*p - 0x80];
    bool fits = lead.continuations != 0 && p[1] >= lead.lower && p[1] <= lead.upper;
    if (lead.continuations >= 2) fits = fits && Continues(p[2]);
    if (lead.continuations == 3) fits = fits && Continues(p[3]);
    well_formed_ = fits;
    p += lead.continuations + 1;
  }
  for (; well_formed_ && p < end; ++p) {
    if (needed_ != 0) {
      well_formed_ = *p >= lower_ && *p <= upper_;
      lower_ = 0x80;
      upper_ = 0xBF;
      --needed_;
    } else if (*p >= 0x80) {
      const Lead lead = kLeads.leads[*p - 0x80];
      well_formed_ = lead.continuations != 0;
      needed_ = lead.continuations;
      lower_ = lead.lower;
      upper_ = lead.upper;
    }
  }
  return well_formed_;
}

}  // namespace velmorin::engine
