/*
 * Turns a slice of the page into line steps: Feed drops what is left of the byte-order mark and
 * gives the rest to the decoder, which hands its text to the mark-up pass through Append. State
 * gathers what another object needs to go on from there.
 */
#include "engine/unicode_slice_markup.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/piece_marks.h"

namespace velmorin::engine {

bool SameUnicodeSlice(const UnicodeSliceState& a, const UnicodeSliceState& b) {
  return a.encoding == b.encoding && a.decoder == b.decoder && a.mark_left == b.mark_left &&
         SameUnicodeMarkup(a.markup, b.markup);
}

bool UnicodeSliceMarkup::CanSlice(const text::PageEncoding& encoding) {
  const std::unique_ptr<text::TextDecoder> decoder = text::MakeDecoder(encoding);
  return decoder != nullptr && decoder->Resumable();
}

UnicodeSliceMarkup::UnicodeSliceMarkup(const UnicodeSliceState& start, std::string room)
    : encoding_(start.encoding),
      decoder_(text::MakeDecoder(start.encoding)),
      mark_left_(start.mark_left),
      pass_(steps_, start.markup) {
  if (decoder_ == nullptr) throw std::invalid_argument("no decoder for the page's encoding");
  // A decoder that cannot resume is accepted only with a default state.
  if (decoder_->Resumable()) {
    decoder_->Resume(start.decoder);
  } else if (start.decoder != text::DecoderState{}) {
    throw std::invalid_argument("the page's decoder cannot start from a state");
  }
  steps_.Start(std::move(room));
}

void UnicodeSliceMarkup::Feed(std::string_view bytes) {
  // The mark may be split between calls: with 3 bytes left and pieces of 2, the first skips 2, the
  // second 1.
  const std::size_t skip = std::min(mark_left_, bytes.size());
  mark_left_ -= skip;
  decoder_->Decode(bytes.substr(skip), *this);
}

void UnicodeSliceMarkup::Finish() {
  decoder_->Finish(*this);
  steps_.Reserve(UnicodeMarkupPass::kReferenceSteps);
  pass_.Finish();
}

UnicodeSliceState UnicodeSliceMarkup::State() const {
  return {encoding_, decoder_->State(), mark_left_, pass_.State()};
}

UnicodeSliceState UnicodeSliceMarkup::StateAfter(const UnicodeSliceState& start,
                                                 std::string_view bytes) {
  // Without Finish, a reference still open after the last byte stays open in the state.
  UnicodeSliceMarkup markup(start, std::string());
  markup.Feed(bytes);
  return markup.State();
}

void UnicodeSliceMarkup::Append(std::string_view utf8) {
  while (!utf8.empty()) {
    // A cut two bytes into a three-byte character moves back by 2, to its lead byte; the last
    // piece is taken whole.
    std::size_t piece = std::min(utf8.size(), UnicodePieceMarks::kMaxPiece);
    // A piece ends where a character ends.
    while (piece < utf8.size() && (static_cast<unsigned char>(utf8[piece]) & 0xC0) == 0x80) --piece;
    steps_.Reserve(piece);
    const auto* const p = reinterpret_cast<const unsigned char*>(utf8.data());
    pass_.Feed(p, p + piece);
    utf8.remove_prefix(piece);
  }
}

}  // namespace velmorin::engine
