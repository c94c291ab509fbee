#include "engine/unicode_converter.h"

#include <algorithm>
#include <stdexcept>

namespace velmorin::engine {
namespace {

// How much decoded text goes through the mark-up pass at once.
constexpr std::size_t kPieceSize = PieceMarks::kMaxPiece;

}  // namespace

UnicodeConverter::UnicodeConverter(const text::ByteOrderMark& encoding, StepSink& steps,
                                   std::size_t handover_input)
    : decoder_(text::MakeDecoder(encoding.encoding)),
      mark_left_(encoding.length),
      sink_(steps),
      handover_input_(std::max<std::size_t>(handover_input, 1)),
      markup_(steps_) {
  if (decoder_ == nullptr) throw std::invalid_argument("no decoder for the page's encoding");
}

void UnicodeConverter::Feed(std::string_view bytes) {
  const std::size_t skip = std::min(mark_left_, bytes.size());
  mark_left_ -= skip;
  decoder_->Decode(bytes.substr(skip), *this);
  input_since_handover_ += bytes.size();
  if (input_since_handover_ >= handover_input_) HandOver();
}

void UnicodeConverter::Finish() {
  decoder_->Finish(*this);
  steps_.Reserve(UnicodeMarkupPass::kReferenceSteps);
  markup_.Finish();
  HandOver();
  sink_.Drain();
}

void UnicodeConverter::Append(std::string_view utf8) {
  while (!utf8.empty()) {
    std::size_t piece = std::min(utf8.size(), kPieceSize);
    // A piece ends where a character ends.
    while (piece < utf8.size() && (static_cast<unsigned char>(utf8[piece]) & 0xC0) == 0x80) --piece;
    steps_.Reserve(piece);
    const auto* const p = reinterpret_cast<const unsigned char*>(utf8.data());
    markup_.Feed(p, p + piece);
    utf8.remove_prefix(piece);
  }
}

void UnicodeConverter::HandOver() {
  input_since_handover_ = 0;
  steps_.Start(sink_.Take(steps_.Take()));
}

}  // namespace velmorin::engine
