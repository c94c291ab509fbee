#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/conversion_loop.h"
#include "engine/engine_settings.h"
#include "engine/line_sink.h"
#include "engine/readable/block_layout.h"
#include "engine/readable/cp437_lines.h"
#include "engine/readable/cp437_shown_content.h"
#include "engine/readable/html_tokenizer.h"
#include "engine/readable/link_references.h"
#include "engine/readable/tree_rules.h"
#include "text/encoding_sniffing.h"
#include "text/text_decoder.h"

namespace velmorin::readable {

// How the readable text is written: in code page 437, or in UTF-8 (/Unicode).
enum class ReadableText : unsigned char { kCp437, kUtf8 };

// Whether the targets of the links are numbered and listed (/Links), and where their list goes
// once it passes what is held in memory (without a store it is held whole).
struct ReadableLinks {
  bool listed = false;
  engine::SpillStores* spill = nullptr;
};

// The readable reading of the HTML file fed to it, piece after piece: the page decoded from
// its encoding (decided beforehand, see text::DecideEncoding) into UTF-8, through the HTML
// tokenizer and the tree rules to the block layout, whose lines go to `lines`. In code page
// 437 the shown content is brought to the code page's characters before the layout, so that
// it counts the columns of what is written, and the lines are written as its bytes. The
// result does not depend on how the input is split between calls of Feed.
class ReadableConverter final : public engine::ConverterInput, private text::DecodedTextSink {
 public:
  // `encoding` must be one MakeDecoder can decode; its byte-order mark, if any, is skipped.
  ReadableConverter(const text::ByteOrderMark& encoding, const engine::EngineSettings& settings,
                    ReadableText text, engine::LineSink& lines, ReadableLinks links = {});
  ReadableConverter(const ReadableConverter&) = delete;
  ReadableConverter& operator=(const ReadableConverter&) = delete;

  void Feed(std::string_view bytes) override;
  void Finish() override;

  // The characters of a line for the width of the settings, as the default conversion fits a
  // paragraph on one line: the most that stay below the width + 1 (70 gives 70, 45.5 gives 46;
  // below 30, 30).
  static int LineCharacters(float width);

 private:
  // The decoded text, whole characters.
  void Append(std::string_view utf8) override;

  std::unique_ptr<text::TextDecoder> decoder_;
  std::size_t mark_left_;  // bytes of the byte-order mark not yet skipped
  Cp437Lines cp437_lines_;
  std::unique_ptr<LinkReferences> links_;
  BlockLayout layout_;
  Cp437ShownContent cp437_content_;
  HtmlTokenizer tokenizer_;
  TreeRules tree_;
};

}  // namespace velmorin::readable
