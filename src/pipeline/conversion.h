#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/byte_source.h"
#include "engine/engine_settings.h"
#include "engine/line_sink.h"
#include "engine/progress_listener.h"
#include "engine/spill_store.h"
#include "pipeline/executor.h"
#include "pipeline/slice_conversion.h"
#include "text/encoding_sniffing.h"

namespace velmorin::pipeline {

// The one entry of the conversion of a page, as both command lines run it. Its stages and
// what a reading supplies to them are told in reading.h.

// What is asked for: the default conversion, the /Unicode one in the encoding found, or the
// readable reading (/Readable) of the page in the encoding found, its text in UTF-8 where
// `unicode` is asked for too, else in code page 437.
// With `links` the readable reading numbers the targets of links and lists them after the
// text, spilling the list to a store of `spill` past what it holds in memory.
struct ConversionRequest {
  engine::EngineSettings settings;
  std::optional<text::ByteOrderMark> unicode;
  std::optional<text::ByteOrderMark> readable;
  bool links = false;
  engine::SpillStores* spill = nullptr;
};

// Where the page comes from. `slices` reads the same input at any offset, for a conversion on
// several threads; null where it cannot (a pipe) or should not (pages converted side by side).
// `size` starts the remaining-bytes counter: the file's length, or for a pipe the largest
// count, so that the bytes read are what it went down by.
struct PageInput {
  engine::ByteSource& bytes;
  SliceSource* slices = nullptr;
  std::uint64_t size = 0;
};

// Where its text goes. With `lines_in_background` the lines are built and written on a
// thread of their own (the sink must then never block for long: a regular file).
struct TextOutput {
  engine::LineSink& sink;
  bool lines_in_background = false;
};

// Converts the page: in slices where it is large, the executor has the cores and the reading
// can run in slices (the default one, or /Unicode in UTF-8 or a single-byte encoding); else as the
// single conversion, its lines on a thread of their own where the output allows (the readable
// reading's on this one). `check_break` is called between pieces and may throw to end it.
void Convert(const ConversionRequest& request, const PageInput& input, const TextOutput& output,
             engine::ProgressListener& progress, Executor& executor,
             const std::function<void()>& check_break);

}  // namespace velmorin::pipeline
