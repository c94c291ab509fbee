#pragma once

#include <cstddef>
#include <string_view>

namespace velmorin::text {

// The indexes of the Encoding Standard, generated from its files by
// tools/generate_encoding_tables.py. A code point of 0 means that the pointer has none.

// A single-byte encoding: the characters of bytes 0x80 to 0xFF (bytes below are ASCII).
struct SingleByteIndex {
  std::string_view name;
  char16_t high[128];
};

// The single-byte encoding of that name (as the Standard writes it), or null.
const SingleByteIndex* SingleByteIndexNamed(std::string_view name);
const SingleByteIndex& Windows1252Index();
// x-user-defined: bytes from 0x80 up stand for U+F780 to U+F7FF.
const SingleByteIndex& XUserDefinedIndex();

// The code point of a pointer in each multi-byte index (0: none, and for a pointer outside).
char32_t Gb18030IndexAt(std::size_t pointer);
char32_t Big5IndexAt(std::size_t pointer);
char32_t Jis0208IndexAt(std::size_t pointer);
char32_t Jis0212IndexAt(std::size_t pointer);
char32_t EucKrIndexAt(std::size_t pointer);
// The code point of a gb18030 four-byte pointer, by its ranges (0: none).
char32_t Gb18030RangesAt(std::size_t pointer);

}  // namespace velmorin::text
