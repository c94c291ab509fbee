/*
 * Runs a page through a chain of stages. Feed skips the byte-order mark and passes the rest to the
 * decoder, which returns UTF-8 through Append; from there the tokenizer drives the tree rules, and
 * these fill the layout. For code page 437 the constructor puts one converter before the layout
 * and another after it.
 */
#include "engine/readable/readable_converter.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/line_width.h"

namespace velmorin::readable {
namespace {

LayoutSettings LayoutFor(const engine::EngineSettings& settings) {
  return {ReadableConverter::LineCharacters(settings.width), settings.centring_enabled};
}

}  // namespace

ReadableConverter::ReadableConverter(const text::ByteOrderMark& encoding,
                                     const engine::EngineSettings& settings, ReadableText text,
                                     engine::LineSink& lines, ReadableLinks links)
    : decoder_(text::MakeDecoder(encoding.encoding)),
      mark_left_(encoding.length),
      cp437_lines_(lines),
      links_(links.listed ? std::make_unique<LinkReferences>(links.spill) : nullptr),
      layout_(LayoutFor(settings),
              text == ReadableText::kUtf8 ? lines : static_cast<engine::LineSink&>(cp437_lines_),
              links_.get()),
      cp437_content_(layout_),
      tree_(tokenizer_, text == ReadableText::kUtf8
                            ? static_cast<ShownContentSink&>(layout_)
                            : static_cast<ShownContentSink&>(cp437_content_)) {
  if (decoder_ == nullptr) throw std::invalid_argument("no decoder for the page's encoding");
}

int ReadableConverter::LineCharacters(float width) {
  const std::uint64_t fit_limit = engine::LineWidth(width).FitLimit();
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  // The limit itself no longer fits, hence the 1 taken off: a width of 70 has the limit 71 and
  // gives 70.
  return static_cast<int>(std::min(fit_limit - 1, kMost));
}

void ReadableConverter::Feed(std::string_view bytes) {
  // The mark may be split between calls: of 3 bytes, a first call with 2 leaves 1 to skip in the
  // next.
  const std::size_t skip = std::min(mark_left_, bytes.size());
  mark_left_ -= skip;
  decoder_->Decode(bytes.substr(skip), *this);
}

void ReadableConverter::Finish() {
  // The decoder goes first, as it may still call Append, which needs the tokenizer unfinished.
  decoder_->Finish(*this);
  tokenizer_.Finish(tree_);
}

void ReadableConverter::Append(std::string_view utf8) {
  tokenizer_.Feed(utf8, tree_);
}

}  // namespace velmorin::readable
