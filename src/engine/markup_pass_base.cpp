#include "engine/markup_pass_base.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/ascii_case.h"
#include "engine/byte_copy.h"
#include "engine/tag_interpretation.h"

namespace velmorin::engine {

using TagText = decltype(MarkupState::tag_text);

template <class Stops>
typename MarkupPassBase<Stops>::Iterator MarkupPassBase<Stops>::FeedInTag(Iterator p,
                                                                          Iterator end) {
  while (p < end) {
    const Iterator stop = marks_.NextTagStop(p);
    state_.tag_text.AppendRun(p, static_cast<std::size_t>(stop - p), LowerAscii);
    if (stop == end) return end;
    switch (*stop) {
      case kLineFeedByte:
        steps_.LineFeed();
        break;
      case '<':
        state_.tag_text.Clear();
        break;
      default:  // ">"
        CloseTag();
        return stop + 1;
    }
    p = stop + 1;
  }
  return p;
}

template <class Stops>
typename MarkupPassBase<Stops>::Iterator MarkupPassBase<Stops>::FeedTextOff(Iterator p,
                                                                            Iterator end) {
  while (p < end) {
    const Iterator stop = marks_.NextTagStop(p);
    if (stop == end) return end;
    if (TakeTagStop(*stop)) return stop + 1;
    p = stop + 1;
  }
  return p;
}

template <class Stops>
void MarkupPassBase<Stops>::OpenTag() {
  state_.in_tag = true;
  state_.tag_text.Clear();
}

template <class Stops>
void MarkupPassBase<Stops>::CloseTag() {
  state_.in_tag = false;
  CarryTag();
}

template <class Stops>
std::optional<LineStep> MarkupPassBase<Stops>::CarryTag() {
  const std::optional<LineStep> step = InterpretTag(state_);
  if (step) steps_.Carry(*step);
  return step;
}

// Pages repeat the same few tags with a rule ("br", "p", "/p"), spelled alike: the last one
// carried out while text is on, with its "<" and ">" when they fit in a word, and its step are
// kept, and the same bytes again give the same step without a search or the rules being tried.
// (Text was on before it too: the same rules give the same step.)
template <class Stops>
void MarkupPassBase<Stops>::Remember(Iterator text, std::size_t length,
                                     std::optional<LineStep> step) {
  const std::size_t whole = length + 2;
  if (std::endian::native != std::endian::little || length == 0 || whole > 8) return;
  // Only the tag's own bytes may be read: it may end the piece.
  char bytes[8] = {};
  CopyBytes(bytes, reinterpret_cast<const char*>(text - 1), whole);
  std::memcpy(&remembered_tag_, bytes, 8);
  remembered_mask_ = whole == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * whole)) - 1;
  remembered_length_ = length;
  remembered_step_ = step;
}

template <class Stops>
void MarkupPassBase<Stops>::KeepLastTag(Iterator end) {
  if (last_tag_ == nullptr) return;
  if (static_cast<std::size_t>(end - last_tag_) >= TagText::kWordsRead) {
    state_.tag_text.AssignWords(last_tag_, last_tag_length_, LowerAsciiWord);
  } else {
    state_.tag_text.Clear();
    state_.tag_text.AppendRun(last_tag_, last_tag_length_, LowerAscii);
  }
  last_tag_ = nullptr;
}

template class MarkupPassBase<DefaultTextStops>;
template class MarkupPassBase<UnicodeTextStops>;

}  // namespace velmorin::engine
