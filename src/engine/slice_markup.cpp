#include "engine/slice_markup.h"

#include <algorithm>
#include <utility>

#include "engine/piece_marks.h"

namespace velmorin::engine {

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

}  // namespace velmorin::engine
