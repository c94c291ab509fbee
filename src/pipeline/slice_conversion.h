#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "engine/engine_settings.h"
#include "engine/line_sink.h"
#include "engine/progress_listener.h"
#include "pipeline/executor.h"
#include "text/encoding_sniffing.h"

namespace velmorin::pipeline {

// The HTML file, read at any offset, from several threads at once.
class SliceSource {
 public:
  virtual ~SliceSource() = default;
  // Fills the front of `buffer` with the bytes from `offset` on; fewer only where the input
  // ends. May throw when the input cannot be read.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<char> buffer) = 0;
};

// How an input is converted in slices.
struct SlicePlan {
  // Of a few MB the single conversion is as quick: threads and slices cost more than they
  // gain.
  static constexpr std::uint64_t kSmallestInput = std::uint64_t{4} << 20;
  // Large enough that most slices hold a paragraph end, after which their lines can be built
  // without those before (see FindFreshLineStart); small enough that the slices in progress
  // stay few MB.
  static constexpr std::size_t kSliceSize = std::size_t{256} << 10;

  // On fewer cores the single conversion, whose two passes and writer already run on threads
  // of their own, is as quick (measured, 100 MB of typical pages, minimum of 7 runs in turns:
  // 3 cores 0.168 s in slices against 0.146 s, 4 cores 0.130 s against 0.146 s).
  static constexpr unsigned kFewestCores = 4;

  // The slices in progress hold about 1 MB each, two more than the threads: more threads
  // than this would take the memory past 32 MB.
  static constexpr unsigned kMostThreads = 16;

  // How many slices this thread converts at most after a first small piece of the input, one
  // pass after the other, while output has not begun: their mark-up and lines, timed, tell
  // whether such a page gains from the slices (see ConvertInSlices). Timed on threads just
  // started, every buffer's first touch made the mark-up look far dearer than it is.
  static constexpr std::size_t kProbeSlices = 2;
  // How many bytes before a slice tell the state it most likely starts in: the last "<" is
  // seldom further back (measured, typical pages: 2 to 4 slices in 100 guessed wrong with 512
  // or 2048 bytes).
  static constexpr std::size_t kLookBehind = 2048;

  // What a page whose output has not begun after the first slices does: as their timing
  // tells, or (for tests) always the one or the other.
  enum class NotBegun : std::uint8_t { kAsMeasured, kSingle, kSlices };

  std::size_t slice_size = kSliceSize;
  unsigned threads = 1;
  // Whether lines may be built and written on a thread of their own once the conversion goes
  // on as the single one (see ConvertInSlices): not into a pipe or a device.
  bool lines_in_background = false;
  std::size_t probe_slices = kProbeSlices;
  std::size_t look_behind = kLookBehind;
  NotBegun not_begun = NotBegun::kAsMeasured;

  // The plan for an input of `size` bytes where `cores` processors may be used; one thread
  // means the single conversion.
  static SlicePlan For(std::uint64_t size, unsigned cores);

  // How many threads convert slices where `cores` processors may be used (at least
  // kFewestCores): about one in eight is left to the two threads that write the text, this
  // one and the text file's, which many slice threads keep busy; taken from them, the whole
  // conversion waits (measured, 100 MB of typical pages, minimum of 11 to 15 runs: 15 cores
  // 43.0-44.7 ms with 15 threads, 32.5-36.6 ms with 13; 8 cores 52.6 ms with 8, 45.8 ms with
  // 7; 4 cores 75.3 ms with 4, 87.2 ms with 3).
  static unsigned ThreadsFor(unsigned cores);
};

// Converts the input of `size` bytes (as it was when opened; the bytes beyond, if any, are
// converted too) in the default reading, in slices, on `plan.threads` threads besides this
// one, which `executor` starts; the slices are written for any reading that gives what
// reading.h tells (ConvertUnicodeInSlices below is the /Unicode one). Each slice is marked up from
// the state it most likely starts in, told by the bytes just before it, and its lines from its
// first paragraph end, or after those of the slice before; as the slices are written, in order, on
// this thread, a slice whose state or lines were not exactly those of the single conversion there
// is done again from the exact ones, so the text written is byte for byte that of the single
// conversion. The progress listener is told on this thread as the text of each slice has been
// written, of every byte it asks about, as by RunConversionLoop.
//
// This thread converts the start of the input itself, until output has begun or for a small
// piece and SlicePlan::probe_slices slices; the slices begin after it. A page whose output has not
// begun then (no title end, no centre region) is one paragraph so far, whose lines only this
// thread can build: unless its mark-up costs at least twice its lines, it goes on as the
// single conversion does, from the exact state there.
//
// Threads that cannot be started mean fewer slices at once, none the single conversion here. A
// slice a thread cannot convert (no memory for its buffers, a read that fails) ends the slices:
// the rest is converted here as the single conversion, which meets a real failure, if it is
// one, where it lies in the text. At the first slice that reads short (the input was made
// shorter) the conversion ends: the text is that of one beginning of the input.
//
// `check_break` is called on this thread at least every few milliseconds and may throw to
// end the conversion; so may the sink, the listener and the source read here. When the
// conversion ends by an exception, what was written is a beginning of the text.
void ConvertInSlices(const engine::EngineSettings& settings, SliceSource& source,
                     std::uint64_t size, engine::LineSink& sink, engine::ProgressListener& progress,
                     std::uint64_t& remaining_bytes, const std::function<void()>& check_break,
                     const SlicePlan& plan, Executor& executor);

// Whether a page in `encoding` can be converted in slices as /Unicode: where its decoder can
// start from a state (UTF-8 and the single-byte encodings).
bool CanConvertUnicodeInSlices(const text::ByteOrderMark& encoding);

// As ConvertInSlices, in the /Unicode reading of a page in `encoding`, one for which
// CanConvertUnicodeInSlices; its byte-order mark, if any, is skipped.
void ConvertUnicodeInSlices(const engine::EngineSettings& settings,
                            const text::ByteOrderMark& encoding, SliceSource& source,
                            std::uint64_t size, engine::LineSink& sink,
                            engine::ProgressListener& progress, std::uint64_t& remaining_bytes,
                            const std::function<void()>& check_break, const SlicePlan& plan,
                            Executor& executor);

}  // namespace velmorin::pipeline
