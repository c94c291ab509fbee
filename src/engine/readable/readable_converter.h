#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/conversion_loop.h"
#include "engine/engine_settings.h"
#include "engine/line_sink.h"
#include "engine/readable/html_tokenizer.h"
#include "engine/readable/readable_layout.h"
#include "engine/readable/shown_content.h"
#include "engine/readable/tree_rules.h"
#include "text/encoding_sniffing.h"
#include "text/text_decoder.h"

namespace velmorin::readable {

// The readable reading of the HTML file fed to it, piece after piece: the page decoded from
// its encoding (decided beforehand, see text::DecideEncoding) into UTF-8, through the HTML
// tokenizer and the tree rules to the layout (ReadableLayout), whose lines go to `lines`. The
// result does not depend on how the input is split between calls of Feed.
class ReadableConverter final : public engine::ConverterInput, private text::DecodedTextSink {
 public:
  // `encoding` must be one MakeDecoder can decode; its byte-order mark, if any, is skipped.
  ReadableConverter(const text::ByteOrderMark& encoding, const engine::EngineSettings& settings,
                    ReadableText text, engine::LineSink& lines);
  // The same, the shown content handed to `shown` (a layout elsewhere) instead.
  ReadableConverter(const text::ByteOrderMark& encoding, ShownContentSink& shown);
  ReadableConverter(const ReadableConverter&) = delete;
  ReadableConverter& operator=(const ReadableConverter&) = delete;

  void Feed(std::string_view bytes) override;
  void Finish() override;

  static int LineCharacters(float width) { return ReadableLayout::LineCharacters(width); }

 private:
  // The shown content to `shown`, or where null to the layout of its own.
  ReadableConverter(const text::ByteOrderMark& encoding, std::unique_ptr<ReadableLayout> layout,
                    ShownContentSink* shown);
  // The decoded text, whole characters.
  void Append(std::string_view utf8) override;

  std::unique_ptr<text::TextDecoder> decoder_;
  std::size_t mark_left_;                   // bytes of the byte-order mark not yet skipped
  std::unique_ptr<ReadableLayout> layout_;  // null where the layout is elsewhere
  HtmlTokenizer tokenizer_;
  TreeRules tree_;
};

}  // namespace velmorin::readable
