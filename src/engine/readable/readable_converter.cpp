#include "engine/readable/readable_converter.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace velmorin::readable {

ReadableConverter::ReadableConverter(const text::ByteOrderMark& encoding,
                                     const engine::EngineSettings& settings, ReadableText text,
                                     engine::LineSink& lines)
    : ReadableConverter(encoding, std::make_unique<ReadableLayout>(settings, text, lines),
                        nullptr) {}

ReadableConverter::ReadableConverter(const text::ByteOrderMark& encoding, ShownContentSink& shown)
    : ReadableConverter(encoding, nullptr, &shown) {}

ReadableConverter::ReadableConverter(const text::ByteOrderMark& encoding,
                                     std::unique_ptr<ReadableLayout> layout,
                                     ShownContentSink* shown)
    : decoder_(text::MakeDecoder(encoding.encoding)),
      mark_left_(encoding.length),
      layout_(std::move(layout)),
      tree_(tokenizer_, shown != nullptr ? *shown : layout_->Content()) {
  if (decoder_ == nullptr) throw std::invalid_argument("no decoder for the page's encoding");
}

void ReadableConverter::Feed(std::string_view bytes) {
  const std::size_t skip = std::min(mark_left_, bytes.size());
  mark_left_ -= skip;
  decoder_->Decode(bytes.substr(skip), *this);
}

void ReadableConverter::Finish() {
  decoder_->Finish(*this);
  tokenizer_.Finish(tree_);
}

void ReadableConverter::Append(std::string_view utf8) {
  tokenizer_.Feed(utf8, tree_);
}

}  // namespace velmorin::readable
