#include "engine/slice_summary.h"

#include "engine/ascii_case.h"
#include "engine/byte_search.h"
#include "engine/tag_interpretation.h"

namespace velmorin::engine {
namespace {

constexpr unsigned char kLineFeed = 10;

unsigned char Same(unsigned char b) { return b; }

// Appends the bytes of [p, end) but line feeds to `text`, each through `transform`.
template <typename Text, typename Transform>
void AppendWithoutLineFeeds(Text& text, const unsigned char* p, const unsigned char* end,
                            Transform transform) {
  while (p < end) {
    const unsigned char* const stop = FindFirstOf<kLineFeed>(p, end);
    text.AppendRun(p, static_cast<std::size_t>(stop - p), transform);
    p = stop == end ? end : stop + 1;
  }
}

template <typename Text>
void AppendText(Text& text, const Text& more) {
  // Reads no more than the bytes `more` keeps: the text takes at most N - length of them.
  text.AppendRun(reinterpret_cast<const unsigned char*>(more.Kept().data()), more.Length(), Same);
}

// Whether text is on after a ">" with the tag text `tag`, from whether it was on before; the
// tag rules decide, so they stay written once.
bool TextOnAfter(const TagText& tag, bool text_on) {
  thread_local MarkupState scratch;
  scratch.tag_text = tag;
  scratch.text_on = text_on;
  InterpretTag(scratch);
  return scratch.text_on;
}

// Whether a tag turns text on (true) or off (false) whatever it was; nothing when it leaves it.
// The words that do are four to six bytes long ("body..." longer too).
std::optional<bool> DocumentEffect(const TagText& tag) {
  if (tag.Length() < 4) return std::nullopt;
  const bool from_off = TextOnAfter(tag, false);
  const bool from_on = TextOnAfter(tag, true);
  if (from_off == from_on) return from_off;
  return std::nullopt;
}

template <typename Text>
bool SameText(const Text& a, const Text& b) {
  return a.Length() == b.Length() && a.Kept() == b.Kept();
}

}  // namespace

bool SameMarkup(const MarkupState& a, const MarkupState& b) {
  return a.in_tag == b.in_tag && SameText(a.tag_text, b.tag_text) && a.text_on == b.text_on &&
         a.in_entity == b.in_entity && (!a.in_entity || SameText(a.entity_text, b.entity_text));
}

void EntityEffect::Feed(const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    const unsigned char* const stop = FindFirstOf<'&', ';', kLineFeed>(p, end);
    if (last_ != Last::kClosed) text_.AppendRun(p, static_cast<std::size_t>(stop - p), Same);
    if (stop == end) return;
    if (*stop == '&') {
      last_ = Last::kOpened;
      text_.Clear();
    } else if (*stop == ';') {
      last_ = Last::kClosed;
    }
    p = stop + 1;
  }
}

void EntityEffect::ApplyTo(MarkupState& state) const {
  switch (last_) {
    case Last::kNone:
      if (state.in_entity) AppendText(state.entity_text, text_);
      return;
    case Last::kOpened:
      state.in_entity = true;
      state.entity_text = text_;
      return;
    case Last::kClosed:
      state.in_entity = false;
      return;
  }
}

SliceSummary ScanSlice(const unsigned char* begin, const unsigned char* end) {
  SliceSummary slice;
  const unsigned char* p = FindFirstOf<'<', '>'>(begin, end);
  AppendWithoutLineFeeds(slice.head_tag, begin, p, LowerAscii);
  slice.head_entity.Feed(begin, p);
  if (p == end) return slice;
  slice.first_stop =
      *p == '<' ? SliceSummary::FirstStop::kTagOpen : SliceSummary::FirstStop::kTagClose;
  // Text on is assumed in the middle part: the summary is applied only where it was.
  EntityEffect* text_effect = &slice.middle_entity;
  bool text_on = true;
  while (p < end) {
    if (*p == '<') {
      slice.saw_tag_open = true;
      slice.in_tag = true;
      slice.tag_text.Clear();
      const unsigned char* const stop = FindFirstOf<'<', '>'>(p + 1, end);
      AppendWithoutLineFeeds(slice.tag_text, p + 1, stop, LowerAscii);
      p = stop;
      continue;
    }
    if (*p == '>') {
      slice.in_tag = false;
      // A ">" before the slice's first "<" interprets a tag text begun before the slice; its
      // effect is StateAfter's to find.
      if (slice.saw_tag_open) {
        if (const std::optional<bool> effect = DocumentEffect(slice.tag_text)) {
          slice.text_on_known = true;
          slice.text_on = text_on = *effect;
          text_effect = &slice.tail_entity;
        }
      }
      ++p;
      continue;
    }
    const unsigned char* const stop = FindFirstOf<'<', '>'>(p, end);
    if (text_on) text_effect->Feed(p, stop);
    p = stop;
  }
  return slice;
}

MarkupState StateAfter(const SliceSummary& slice, const MarkupState& before) {
  MarkupState after = before;
  if (before.in_tag) {
    AppendText(after.tag_text, slice.head_tag);
  } else if (before.text_on) {
    slice.head_entity.ApplyTo(after);
  }
  if (slice.first_stop == SliceSummary::FirstStop::kNone) return after;
  // Text on or off in the middle part: as before the slice, or as the first ">" left it, whose
  // tag text every ">" up to the slice's first "<" interprets again, to the same effect.
  bool text_on = before.text_on;
  if (slice.first_stop == SliceSummary::FirstStop::kTagClose) {
    text_on = TextOnAfter(after.tag_text, text_on);
    after.in_tag = false;
  }
  if (text_on) slice.middle_entity.ApplyTo(after);
  if (slice.text_on_known) {
    text_on = slice.text_on;
    slice.tail_entity.ApplyTo(after);
  }
  after.text_on = text_on;
  if (slice.saw_tag_open) {
    after.in_tag = slice.in_tag;
    after.tag_text = slice.tag_text;
  }
  return after;
}

}  // namespace velmorin::engine
