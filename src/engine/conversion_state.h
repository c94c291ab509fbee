#pragma once

#include <cstddef>

#include "engine/bounded_text.h"
#include "engine/entity_decoding.h"
#include "engine/pending_text.h"
#include "engine/tag_rules.h"

namespace velmorin::engine {

// The tag text never needs to hold more than the longest word it is compared with.
inline constexpr std::size_t kLongestTagWord = LongestTagWord();

// The state of one conversion comes in two halves, one for each pass, so that which thread
// may touch what is a matter of types: the mark-up pass owns MarkupState, the line pass owns
// LineState, and the two meet only in the stream of line steps. Each starts with every flag
// false, every text empty and every count 0.

// The mark-up pass's half: where in the mark-up the input is, and the texts it collects.
struct MarkupState {
  bool in_tag = false;
  // Collected lower-cased: matching only ever looks at the lower-case form.
  BoundedText<kLongestTagWord> tag_text;
  bool text_on = false;
  bool in_entity = false;
  BoundedText<kLongestEntityName> entity_text;
};

// The line pass's half: the paragraph not yet written and what decides blank lines and
// centring.
struct LineState {
  PendingText pending_text;
  // Limits blank lines: 1 after a written line with text, +1 per blank line, 2 after a
  // translated character; a blank line is written only while it is below 2.
  int line_ends_counter = 0;
  bool centre_region = false;
  bool output_begun = false;
};

}  // namespace velmorin::engine
