/*
 * Checks UTF-8 in three steps: the sequence left open by the last piece, whole sequences while
 * four bytes remain, then the tail byte by byte. An unfinished sequence is carried to the next
 * call in the count and range of its continuation bytes, and a failure is final.
 */
#include "engine/unicode_well_formed.h"

#include "text/utf8_bytes.h"

namespace velmorin::engine {
namespace {

struct LeadTable {
  text::Utf8Lead leads[128];
  constexpr LeadTable() : leads() {
    for (unsigned b = 0; b < 128; ++b)
      leads[b] = text::Utf8LeadOf(static_cast<unsigned char>(0x80 + b));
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
    // Only the first continuation byte has a narrowed range: after E0 it must be A0 to BF, the one
    // after it 80 to BF.
    well_formed_ = *p >= lower_ && *p <= upper_;
    lower_ = 0x80;
    upper_ = 0xBF;
  }
  // Whole sequences while the longest fits; the last bytes as the next piece may go on.
  while (well_formed_ && end - p >= 4) {
    if (*p < 0x80) {
      ++p;
      while (end - p >= 64 && text::AllAscii64(p)) p += 64;
      while (end - p >= 8 && text::AllAscii8(p)) p += 8;
      continue;
    }
    const text::Utf8Lead lead = kLeads.leads[*p - 0x80];
    // Four bytes are left here, so the longest sequence can be read without a bounds check. Zero
    // continuations mark a byte that cannot lead.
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
      const text::Utf8Lead lead = kLeads.leads[*p - 0x80];
      well_formed_ = lead.continuations != 0;
      needed_ = lead.continuations;
      lower_ = lead.lower;
      upper_ = lead.upper;
    }
  }
  return well_formed_;
}

}  // namespace velmorin::engine
