/*
 * Resolves HTML character references. Named ones come from one table, searched for a whole name or
 * narrowed byte by byte to the range of names that still fit; both searches are binary and need
 * the table sorted by unsigned bytes. Numeric ones are mapped by value alone.
 */
#include "text/character_references.h"

#include <algorithm>

#include "text/utf8.h"
#include "text/windows1252.h"

namespace velmorin::text {
namespace {

constexpr NamedReference kNamedReferences[] = {
#include "text/named_references.inc"
};

}  // namespace

std::span<const NamedReference> NamedReferences() {
  return kNamedReferences;
}

const NamedReference* FindNamedReference(std::string_view name) {
  const NamedReference* const end = std::end(kNamedReferences);
  const NamedReference* const found =
      std::lower_bound(std::begin(kNamedReferences), end, name,
                       [](const NamedReference& r, std::string_view n) { return r.name < n; });
  return found != end && found->name == name ? found : nullptr;
}

void NamedReferenceMatcher::Reset() {
  first_ = 0;
  last_ = std::size(kNamedReferences);
  taken_ = 0;
  longest_ = nullptr;
}

namespace {

// The names that begin with each byte: [first, last) of the table.
struct FirstBytes {
  std::size_t first[256] = {}, last[256] = {};
  FirstBytes() {
    // Going backwards, the first entry met for a byte sets its end and the last one met leaves its
    // start. An end is at least 1, so 0 means that no name begins with the byte.
    for (std::size_t i = std::size(kNamedReferences); i-- > 0;) {
      const auto b = static_cast<unsigned char>(kNamedReferences[i].name[0]);
      if (last[b] == 0) last[b] = i + 1;
      first[b] = i;
    }
  }
};

}  // namespace

bool NamedReferenceMatcher::Take(unsigned char b) {
  if (taken_ == 0) {
    static const FirstBytes kFirstBytes;
    if (kFirstBytes.last[b] == 0) return false;
    first_ = kFirstBytes.first[b];
    last_ = kFirstBytes.last[b];
    taken_ = 1;
    return true;  // no name is a single byte
  }
  // Among names with the same first `taken_` bytes, the one that ends there sorts first and
  // the others by their next byte.
  const std::size_t depth = taken_;
  // A name that ends here counts as -1, below every byte, which matches its place in the table: at
  // depth 3 "not" gives -1 and "not;" gives 0x3B.
  const auto next_byte = [depth](const NamedReference& reference) {
    return reference.name.size() > depth
               ? static_cast<int>(static_cast<unsigned char>(reference.name[depth]))
               : -1;
  };
  const NamedReference* const begin = kNamedReferences + first_;
  const NamedReference* const end = kNamedReferences + last_;
  const NamedReference* const from =
      std::partition_point(begin, end, [&](const NamedReference& r) { return next_byte(r) < b; });
  const NamedReference* const to =
      std::partition_point(from, end, [&](const NamedReference& r) { return next_byte(r) <= b; });
  // A refused byte changes no state, so Longest() still holds the last full name passed.
  if (from == to) return false;
  first_ = static_cast<std::size_t>(from - kNamedReferences);
  last_ = static_cast<std::size_t>(to - kNamedReferences);
  ++taken_;
  // Only the first name of the range can end here, and it is longer than any found before.
  if (from->name.size() == taken_) longest_ = from;
  return true;
}

char32_t NumericReferenceCharacter(std::uint32_t value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return kReplacementCharacter;
  if (value >= 0x80 && value < 0xA0) return Windows1252High(static_cast<unsigned char>(value));
  return value;
}

}  // namespace velmorin::text
