#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/line_steps.h"
#include "engine/unicode_markup_pass.h"
#include "text/page_encoding.h"
#include "text/text_decoder.h"

namespace velmorin::engine {

// Where the /Unicode conversion is at some offset of the page: the page's encoding and its
// decoder's state, the bytes of the byte-order mark still to skip, and the mark-up pass's state.
struct UnicodeSliceState {
  text::PageEncoding encoding;
  text::DecoderState decoder;
  std::size_t mark_left = 0;
  UnicodeMarkupState markup;
};

// Whether no input could tell the two states apart: a pass from either writes the same steps.
bool SameUnicodeSlice(const UnicodeSliceState& a, const UnicodeSliceState& b);

// The /Unicode mark-up pass over a slice of the page, decoder included, from the state it
// starts in, writing the slice's line steps into a buffer of their own (as SliceMarkup does
// for the default conversion).
class UnicodeSliceMarkup final : private text::DecodedTextSink {
 public:
  // Whether the decoder of `encoding` can start from a state (see text::TextDecoder), so that
  // the page can be marked up in slices.
  static bool CanSlice(const text::PageEncoding& encoding);

  // `start.encoding` must be one that MakeDecoder decodes, and one that CanSlice unless its
  // decoder starts afresh; `room`: a buffer to write the steps into, whose contents do not
  // matter.
  UnicodeSliceMarkup(const UnicodeSliceState& start, std::string room);
  UnicodeSliceMarkup(const UnicodeSliceMarkup&) = delete;
  UnicodeSliceMarkup& operator=(const UnicodeSliceMarkup&) = delete;

  // Bytes of the page, in order, split anyhow.
  void Feed(std::string_view bytes);
  // After the last byte of the page.
  void Finish();
  // The steps written since the last call; goes on writing into `room`.
  std::string TakeSteps(std::string room = {}) {
    std::string steps = steps_.Take();
    steps_.Start(std::move(room));
    return steps;
  }
  UnicodeSliceState State() const;

  // The state after `bytes` from `start`, their steps left aside.
  static UnicodeSliceState StateAfter(const UnicodeSliceState& start, std::string_view bytes);

 private:
  // The decoded text, whole characters.
  void Append(std::string_view utf8) override;

  text::PageEncoding encoding_;
  std::unique_ptr<text::TextDecoder> decoder_;
  std::size_t mark_left_;
  StepWriter steps_;
  UnicodeMarkupPass pass_;
};

}  // namespace velmorin::engine
