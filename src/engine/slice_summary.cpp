#include "engine/slice_summary.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "engine/ascii_case.h"
#include "engine/byte_search.h"
#include "engine/markup_bytes.h"
#include "engine/tag_interpretation.h"

namespace velmorin::engine {
namespace {

constexpr unsigned char kLineFeed = 10;

unsigned char Same(unsigned char b) {
  return b;
}

// Whether a text of length `length` can be told apart from one of length `other`, when both
// keep N bytes: lengths above N + 1 match the same words as N + 1.
template <std::size_t N>
bool SameLength(std::size_t length, std::size_t other) {
  return std::min(length, N + 1) == std::min(other, N + 1);
}

template <std::size_t N>
bool SameText(const BoundedText<N>& a, const BoundedText<N>& b) {
  return SameLength<N>(a.Length(), b.Length()) && a.Kept() == b.Kept();
}

// Appends the bytes of [p, end) but line feeds to `text`, each through `transform`, as long
// as its length can still matter (see SameLength).
template <std::size_t N, typename Transform>
void AppendWithoutLineFeeds(BoundedText<N>& text, const unsigned char* p, const unsigned char* end,
                            Transform transform) {
  while (text.Length() <= N && (p = FindFirstNot<kLineFeed>(p, end)) < end) {
    const unsigned char b = transform(*p++);
    text.AppendRun(&b, 1, Same);
  }
}

template <std::size_t N>
void AppendText(BoundedText<N>& text, const BoundedText<N>& more) {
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

// Whether the tag whose bytes (after "<", before ">") are [p, end) turns text on (true) or off
// (false) whatever it was; nothing when it leaves it as it was. The words that do so ("html",
// "title", "body...", "/html", "/body") are four bytes long or more and begin with one of five
// pairs of bytes, so nearly every tag is passed over without being looked at more closely; a
// line feed, which the tag text leaves out, sends a tag the long way.
std::optional<bool> DocumentEffect(const unsigned char* p, const unsigned char* end) {
  if (end - p < 4) return std::nullopt;
  const unsigned char first = LowerAscii(p[0]);
  const unsigned char second = LowerAscii(p[1]);
  const bool candidate = (first == 'h' && second == 't') || (first == 't' && second == 'i') ||
                         (first == 'b' && second == 'o') ||
                         (first == '/' && (second == 'h' || second == 'b')) || first == kLineFeed ||
                         second == kLineFeed;
  if (!candidate) return std::nullopt;
  TagText tag;
  AppendWithoutLineFeeds(tag, p, end, LowerAscii);
  const bool from_off = TextOnAfter(tag, false);
  const bool from_on = TextOnAfter(tag, true);
  if (from_off == from_on) return from_off;
  return std::nullopt;
}

// Whether the tag whose bytes are [p, end) may be "center" or "/center" (told as loosely as
// DocumentEffect tells its words).
bool MayBeCentreTag(const unsigned char* p, const unsigned char* end) {
  if (end - p < 6) return false;
  const unsigned char first = LowerAscii(p[0]);
  const unsigned char second = LowerAscii(p[1]);
  return (first == 'c' && second == 'e') || (first == '/' && second == 'c') || first == kLineFeed ||
         second == kLineFeed;
}

}  // namespace

bool SameMarkup(const MarkupState& a, const MarkupState& b) {
  return a.in_tag == b.in_tag && SameText(a.tag_text, b.tag_text) && a.text_on == b.text_on &&
         a.in_entity == b.in_entity && (!a.in_entity || SameText(a.entity_text, b.entity_text));
}

void EntityEffect::Text(const unsigned char* p, const unsigned char* end) {
  if (last_ != Last::kClosed) AppendWithoutLineFeeds(text_, p, end, Same);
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

namespace {

// Goes through a slice from one byte that moves the mark-up state to the next.
class SliceScanner {
 public:
  SliceScanner(SliceSummary& slice, const unsigned char* begin)
      : slice_(slice), begin_(begin), text_from_(begin), effect_(&slice.head_entity) {}

  void At(const unsigned char* p) {
    switch (*p) {
      case '<':
        if (head_) {
          EndHead(p, SliceSummary::FirstStop::kTagOpen);
        } else if (!in_tag_) {
          EndText(p);
        }
        in_tag_ = true;
        tag_begin_ = p + 1;
        tag_end_ = nullptr;
        return;
      case '>':
        if (head_) {
          EndHead(p, SliceSummary::FirstStop::kTagClose);
        } else if (in_tag_) {
          in_tag_ = false;
          tag_end_ = p;
          // Before the slice's first "<", a tag text begun before the slice, which StateAfter
          // looks at; a ">" with no tag open interprets the kept text again, to no new effect.
          if (tag_begin_ != nullptr) {
            SeeDocumentEffect(tag_begin_, p);
            if (MayBeCentreTag(tag_begin_, p)) slice_.may_change_centre = true;
          }
        } else {
          EndText(p);
        }
        text_from_ = p + 1;
        return;
      case '&':
      case ';':
        if (in_tag_) return;
        EndText(p);
        if (text_on_) {
          if (*p == '&') {
            effect_->Open();
          } else {
            effect_->Close();
          }
        }
        text_from_ = p + 1;
        return;
      default:
        return;
    }
  }

  // The marks of a block of 64 bytes from `block`.
  void AtBlock(const unsigned char* block, MarkupMarks marks) {
    if (marks.tags == 0) return AtLastEntityMark(block, marks.entities);
    for (std::uint64_t all = marks.tags | marks.entities; all != 0; all &= all - 1) {
      At(block + std::countr_zero(all));
    }
  }

  void Finish(const unsigned char* end) {
    if (head_) {
      AppendWithoutLineFeeds(slice_.head_tag, begin_, end, LowerAscii);
      EndText(end);
      return;
    }
    if (!in_tag_) EndText(end);
    if (tag_begin_ != nullptr) {
      slice_.saw_tag_open = true;
      slice_.in_tag = in_tag_;
      AppendWithoutLineFeeds(slice_.tag_text, tag_begin_, in_tag_ ? end : tag_end_, LowerAscii);
    }
  }

 private:
  // With no "<" or ">" among them, only the last "&" or ";" of a block can matter (a page of
  // entities is little else): outside a tag, each opens or closes an entity afresh, undoing
  // what those before it did; inside a tag none of them does anything.
  void AtLastEntityMark(const unsigned char* block, std::uint64_t marks) {
    if (marks != 0) At(block + 63 - std::countl_zero(marks));
  }

  // The bytes before the first "<" or ">": they join an open tag, or are text.
  void EndHead(const unsigned char* p, SliceSummary::FirstStop stop) {
    AppendWithoutLineFeeds(slice_.head_tag, begin_, p, LowerAscii);
    EndText(p);
    slice_.first_stop = stop;
    if (stop == SliceSummary::FirstStop::kTagClose) slice_.may_change_centre = true;
    head_ = false;
    // Text on is assumed in the middle part: the summary is applied only where it was.
    effect_ = &slice_.middle_entity;
    text_on_ = true;
  }

  // Text outside tags from text_from_ ends at p.
  void EndText(const unsigned char* p) {
    if (text_on_) effect_->Text(text_from_, p);
  }

  void SeeDocumentEffect(const unsigned char* p, const unsigned char* end) {
    if (const std::optional<bool> effect = DocumentEffect(p, end)) {
      slice_.text_on_known = true;
      slice_.text_on = text_on_ = *effect;
      effect_ = &slice_.tail_entity;
    }
  }

  SliceSummary& slice_;
  const unsigned char* const begin_;
  bool head_ = true;  // before the slice's first "<" or ">"
  bool in_tag_ = false;
  bool text_on_ = true;
  const unsigned char* tag_begin_ = nullptr;  // after the last "<"
  const unsigned char* tag_end_ = nullptr;    // its ">"
  const unsigned char* text_from_;
  EntityEffect* effect_;
};

}  // namespace

SliceSummary ScanSlice(const unsigned char* begin, const unsigned char* end) {
  SliceSummary slice;
  SliceScanner scanner(slice, begin);
  const unsigned char* p = begin;
  for (; end - p >= 64; p += 64) scanner.AtBlock(p, MarkupBytes(p));
  // The last bytes, too few for a block, from a copy; the rest of it is no mark-up.
  unsigned char tail[64] = {};
  const auto rest = static_cast<std::size_t>(end - p);
  if (rest != 0) std::memcpy(tail, p, rest);
  MarkupMarks marks = MarkupBytes(tail);
  const std::uint64_t in_rest = ~(~std::uint64_t{0} << rest);
  marks.tags &= in_rest;
  marks.entities &= in_rest;
  scanner.AtBlock(p, marks);
  scanner.Finish(end);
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
