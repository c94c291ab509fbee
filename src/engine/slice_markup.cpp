#include "engine/slice_markup.h"

#include <algorithm>
#include <utility>

#include "engine/piece_marks.h"

namespace velmorin::engine {
namespace {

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

}  // namespace

SliceMarkup::SliceMarkup(const MarkupState& start, std::string room) : pass_(steps_, start) {
  steps_.Start(std::move(room));
}

void SliceMarkup::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p < end) {
    const std::size_t piece = std::min(static_cast<std::size_t>(end - p), PieceMarks::kMaxPiece);
    // At most one byte of steps per byte of input, and one for an entity begun before it.
    steps_.Reserve(piece + 1);
    pass_.Feed(p, p + piece);
    p += piece;
  }
}

void SliceMarkup::Finish() {
  steps_.Reserve(1);
  pass_.Finish();
}

MarkupState SliceMarkup::StateAfter(const MarkupState& start, std::string_view bytes) {
  SliceMarkup markup(start, std::string());
  markup.Feed(bytes);
  return markup.State();
}

bool SameMarkup(const MarkupState& a, const MarkupState& b) {
  return a.in_tag == b.in_tag && SameText(a.tag_text, b.tag_text) && a.text_on == b.text_on &&
         a.in_entity == b.in_entity && (!a.in_entity || SameText(a.entity_text, b.entity_text));
}

}  // namespace velmorin::engine
