#pragma once

#include "engine/conversion_state.h"

namespace velmorin::engine {

using TagText = decltype(ConversionState::tag_text);
using EntityText = decltype(ConversionState::entity_text);

// The mark-up pass's state between two bytes of the input: everything the handling of the
// bytes after them depends on. Lets a slice of the input be converted from its exact start.
struct MarkupSnapshot {
  bool in_tag = false;
  TagText tag_text;  // lower-cased, and kept after the tag has ended
  bool text_on = false;
  bool in_entity = false;
  EntityText entity_text;  // of no meaning while no entity is open

  static MarkupSnapshot Of(const ConversionState& state) {
    return {state.in_tag, state.tag_text, state.text_on, state.in_entity, state.entity_text};
  }
  void RestoreInto(ConversionState& state) const {
    state.in_tag = in_tag;
    state.tag_text = tag_text;
    state.text_on = text_on;
    state.in_entity = in_entity;
    state.entity_text = entity_text;
  }

  // Equal when no input could tell them apart.
  bool operator==(const MarkupSnapshot& other) const {
    return in_tag == other.in_tag && SameText(tag_text, other.tag_text) &&
           text_on == other.text_on && in_entity == other.in_entity &&
           (!in_entity || SameText(entity_text, other.entity_text));
  }

  template <typename Text>
  static bool SameText(const Text& a, const Text& b) {
    return a.Length() == b.Length() && a.Kept() == b.Kept();
  }
};

}  // namespace velmorin::engine
