#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/bounded_text.h"
#include "engine/entity_decoding.h"
#include "engine/pending_text.h"

namespace velmorin::engine {

// The size of a cache line on the processors the program is built for, or more.
inline constexpr std::size_t kCacheLine = 64;

// The longest word a tag text is compared with ("/blockquote").
inline constexpr std::size_t kLongestTagWord = 11;

// The whole state of one conversion, shared by the loop, the line builder, tag interpretation
// and entity decoding. It starts with every flag false, every text empty and every count 0.
struct ConversionState {
  bool in_tag = false;
  // Collected lower-cased: matching only ever looks at the lower-case form.
  BoundedText<kLongestTagWord> tag_text;
  bool text_on = false;
  bool in_entity = false;
  BoundedText<kLongestEntityName> entity_text;
  // The line builder's part, on cache lines of its own: when the lines are built on another
  // thread, a cache line shared with the mark-up pass's part would slow both passes down.
  alignas(kCacheLine) PendingText pending_text;
  // Limits blank lines: 1 after a written line with text, +1 per blank line, 2 after a
  // translated character; a blank line is written only while it is below 2.
  int line_ends_counter = 0;
  bool centre_region = false;
  bool output_begun = false;
  alignas(kCacheLine) std::uint64_t remaining_bytes = 0;
};

}  // namespace velmorin::engine
