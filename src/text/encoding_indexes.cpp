/*
 * Looks up the code points of legacy encodings in constant tables, by a position called a pointer
 * or, for single-byte encodings, by name. The multi-byte lookups share At, and a zero from them
 * means no character. GB18030's four-byte forms are computed from ranges instead of being listed
 * one by one.
 */
#include "text/encoding_indexes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace velmorin::text {
namespace {

constexpr SingleByteIndex kSingleByteIndexes[] = {
#include "text/single_byte_indexes.inc"
};

// An entry above 0xFFFF would not compile here, as narrowing in braces is an error.
constexpr char16_t kGb18030[] = {
#include "text/gb18030_index.inc"
};
// Big5 has characters beyond U+FFFF (Hong Kong's).
constexpr char32_t kBig5[] = {
#include "text/big5_index.inc"
};
constexpr char16_t kJis0208[] = {
#include "text/jis0208_index.inc"
};
constexpr char16_t kJis0212[] = {
#include "text/jis0212_index.inc"
};
constexpr char16_t kEucKr[] = {
#include "text/euc_kr_index.inc"
};
// Pairs of the first pointer of a range and its first code point.
constexpr std::uint32_t kGb18030Ranges[] = {
#include "text/gb18030_ranges_index.inc"
};

// N comes from the array itself, so the bound follows the included data and callers may pass a
// pointer past the end.
template <typename Point, std::size_t N>
char32_t At(const Point (&index)[N], std::size_t pointer) {
  return pointer < N ? index[pointer] : 0;
}

SingleByteIndex MakeXUserDefined() {
  SingleByteIndex index{"x-user-defined", {}};
  // Runs from 0xF780 to 0xF7FF, in the private use area.
  for (std::size_t i = 0; i < 128; ++i) index.high[i] = static_cast<char16_t>(0xF780 + i);
  return index;
}

}  // namespace

// The name must match exactly, case included. The result points into a constant table and stays
// valid for the whole run.
const SingleByteIndex* SingleByteIndexNamed(std::string_view name) {
  for (const SingleByteIndex& index : kSingleByteIndexes) {
    if (index.name == name) return &index;
  }
  return nullptr;
}

const SingleByteIndex& Windows1252Index() {
  // Dereferenced without a check, so the included table must keep an entry of exactly this name.
  static const SingleByteIndex* const index = SingleByteIndexNamed("windows-1252");
  return *index;
}

const SingleByteIndex& XUserDefinedIndex() {
  static const SingleByteIndex index = MakeXUserDefined();
  return index;
}

char32_t Gb18030IndexAt(std::size_t pointer) {
  return At(kGb18030, pointer);
}
char32_t Big5IndexAt(std::size_t pointer) {
  return At(kBig5, pointer);
}
char32_t Jis0208IndexAt(std::size_t pointer) {
  return At(kJis0208, pointer);
}
char32_t Jis0212IndexAt(std::size_t pointer) {
  return At(kJis0212, pointer);
}
char32_t EucKrIndexAt(std::size_t pointer) {
  return At(kEucKr, pointer);
}

char32_t Gb18030RangesAt(std::size_t pointer) {
  // Pointers between the two blocks of ranges, or past the last character, have none.
  if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) return 0;
  // The one four-byte form whose character moved to a two-byte one, and back here.
  if (pointer == 7457) return 0xE7C7;
  constexpr std::size_t kPairs = std::size(kGb18030Ranges) / 2;
  std::size_t low = 0, high = kPairs;  // the last range that begins at or before the pointer
  while (high - low > 1) {
    const std::size_t middle = (low + high) / 2;
    if (kGb18030Ranges[2 * middle] <= pointer) {
      low = middle;
    } else {
      high = middle;
    }
  }
  // Characters run on in step within a range: five pointers after its start is five code points
  // after its first.
  return static_cast<char32_t>(kGb18030Ranges[2 * low + 1] + (pointer - kGb18030Ranges[2 * low]));
}

}  // namespace velmorin::text
