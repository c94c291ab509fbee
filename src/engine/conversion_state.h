#pragma once

#include <cstdint>
#include <string>

#include "engine/bounded_text.h"
#include "engine/entity_decoding.h"

namespace velmorin::engine {

// The longest word a tag text is compared with ("/blockquote").
inline constexpr std::size_t kLongestTagWord = 11;

// The text of the current paragraph that has not been written yet, held without its leading
// spaces (they are never written) and with its trailing spaces as a count (they are written
// only when a non-space byte follows them). `head` is empty or begins and ends with a non-space
// byte. Lines that no later byte can change are written early, so `head` stays within about
// twice the line width.
struct PendingText {
  std::string head;
  std::uint64_t trailing_spaces = 0;

  // True when the pending text holds nothing but spaces.
  bool Blank() const { return head.empty(); }
};

// The whole state of one conversion, shared by the loop, the line builder, tag interpretation
// and entity decoding. It starts with every flag false, every text empty and every count 0.
struct ConversionState {
  bool in_tag = false;
  // Collected lower-cased: matching only ever looks at the lower-case form.
  BoundedText<kLongestTagWord> tag_text;
  bool text_on = false;
  bool in_entity = false;
  BoundedText<kLongestEntityName> entity_text;
  PendingText pending_text;
  // Limits blank lines: 1 after a written line with text, +1 per blank line, 2 after a
  // translated character; a blank line is written only while it is below 2.
  int line_ends_counter = 0;
  bool centre_region = false;
  bool output_begun = false;
  std::uint64_t remaining_bytes = 0;
};

}  // namespace velmorin::engine
