#pragma once

#include <cstdint>

#include "engine/conversion_state.h"

namespace velmorin::engine {

using TagText = decltype(MarkupState::tag_text);
using EntityText = decltype(MarkupState::entity_text);

// Whether no input could tell the two states apart: the entity text counts only while an
// entity is open, and a text's length only up to one more than the bytes it keeps (a longer
// text matches no word all the same). Slice summaries count no further.
bool SameMarkup(const MarkupState& a, const MarkupState& b);

// What a stretch of text (outside tags, text on) does to the entity state, whatever that state
// was before it: an "&" opens an entity afresh, a ";" closes one, other bytes but line feeds
// join an open one.
class EntityEffect {
 public:
  void Open() {
    last_ = Last::kOpened;
    text_.Clear();
  }
  void Close() { last_ = Last::kClosed; }
  // Bytes of the stretch between its "&" and ";" bytes.
  void Text(const unsigned char* p, const unsigned char* end);
  void ApplyTo(MarkupState& state) const;

 private:
  enum class Last : std::uint8_t { kNone, kOpened, kClosed };
  Last last_ = Last::kNone;
  // kNone: the bytes an entity open before the stretch gains; kOpened: those after the last "&".
  EntityText text_;
};

// A slice of the input, scanned on its own without knowing the state it starts in, so that
// the slices of a large input can be scanned at once. From the state before it, StateAfter
// gives the exact state after it.
//
// Why so little is needed: "<" and ">" act in every state, so from the slice's first of them
// on, whether a tag is open and its text are known. Text is turned on and off only at a ">"
// closing a tag that opens or closes the document; until the slice's first such tag, text is
// on or off throughout, as it was before the slice or as the kept tag text of its first ">"
// made it. The entity state moves only in text outside tags, and what such text does to it
// does not depend on it (EntityEffect).
struct SliceSummary {
  enum class FirstStop : std::uint8_t { kNone, kTagOpen, kTagClose };

  // Before the first "<" or ">": the bytes but line feeds, lower-cased, joining an open tag,
  // and the effect of the same bytes as text.
  TagText head_tag;
  EntityEffect head_entity;
  FirstStop first_stop = FirstStop::kNone;
  // From the first stop to the first ">" after a "<" of the slice that turns text on or off:
  // the effect of the text outside tags, were text on there.
  EntityEffect middle_entity;
  // From that ">" on, text on or off is known; the effect of the text outside tags while on.
  bool text_on_known = false;
  bool text_on = false;
  EntityEffect tail_entity;
  // Whether the slice's line steps may hold a centre step: it has a ">" before its first "<"
  // (interpreting a tag begun before it) or a tag that may be "center" or "/center". When not,
  // the centre region is the same after the slice as before it, and no search is needed.
  bool may_change_centre = false;
  // After the last "<" of the slice, when there is one.
  bool saw_tag_open = false;
  bool in_tag = false;
  TagText tag_text;
};

SliceSummary ScanSlice(const unsigned char* begin, const unsigned char* end);

// The state after the slice, given the state before it.
MarkupState StateAfter(const SliceSummary& slice, const MarkupState& before);

}  // namespace velmorin::engine
