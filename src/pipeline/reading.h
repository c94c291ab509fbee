#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/conversion_state.h"
#include "engine/line_pass.h"
#include "engine/slice_lines.h"
#include "engine/slice_markup.h"
#include "engine/unicode_line_builder.h"
#include "engine/unicode_slice_markup.h"

namespace velmorin::pipeline {

// The seam between the pipeline and a reading. The pipeline's stages are decode, mark-up pass,
// step stream, layout (lines of the width), encode and write; a reading supplies the mark-up
// pass and the layout, and the pipeline does the rest for it alike: slices across threads,
// their guessed start states and the checks that make the text byte for byte that of one
// slice, the line pass on a thread of its own, progress, break checks, the writer and its
// failures. What a reading gives, as the members of a type like DefaultReading:
//
// - MarkupState: where its mark-up pass is, a value that a pass can start from, and
//   SameMarkup(a, b), whether no input could tell two of them apart (the check of a guess).
// - Markup: its mark-up pass over a slice, from a MarkupState, writing the slice's steps:
//   Feed(bytes), Finish(), TakeSteps(room), State(), and StateAfter(start, bytes) for a guess.
// - LineState and LinePass: its layout, built from the settings, the sink and a LineState,
//   carrying out steps (Replay, or Take as a StepSink), with State() and TakeState().
// - FindFreshLineStart(steps), FreshLineState(start, centre), IsFreshLineState(state, start,
//   centre) and CentreSetBy(steps): the places in its steps after which its lines no longer
//   depend on the lines before, so that a slice's lines can be built before those before it.
// - kMostTextPerByte: how many bytes of text a byte of input may give at most, but for
//   centred lines (the room a slice's text is held in).
//
// A reading whose pass or layout keeps state outside these values cannot run in slices.

// Where a stream of line steps (engine/line_steps.h) has its fresh line starts and its centre
// steps: both readings write such steps, and search them alike.
struct LineStepSearch {
  using FreshStart = engine::FreshLineStart;

  static std::optional<FreshStart> FindFreshLineStart(std::string_view steps) {
    return engine::FindFreshLineStart(steps);
  }
  static std::optional<bool> CentreSetBy(std::string_view steps) {
    return engine::CentreSetBy(steps);
  }
};

// The default conversion: Latin-1, the tag rules, the eight entities, code page 437.
struct DefaultReading : LineStepSearch {
  using MarkupState = engine::MarkupState;
  using Markup = engine::SliceMarkup;
  using LineState = engine::LineState;
  using LinePass = engine::LinePass;
  static constexpr std::size_t kMostTextPerByte = 1;

  static bool SameMarkup(const MarkupState& a, const MarkupState& b) {
    return engine::SameMarkup(a, b);
  }
  static LineState FreshLineState(const FreshStart& start, bool centre_region) {
    return engine::FreshLineState(start, centre_region);
  }
  static bool IsFreshLineState(const LineState& state, const FreshStart& start,
                               bool centre_region) {
    return engine::IsFreshLineState(state, start, centre_region);
  }
};

// The /Unicode conversion: the page's encoding, every reference, widths in columns, UTF-8. Its
// steps are those of the default reading, so their fresh starts and centre steps are found
// alike; a step that the default's search takes for text (a character that is dropped or is a
// space) only makes a fresh start found where there is none, which the check of the state
// there turns down. Its pages run in slices only in an encoding whose decoder can start from a
// state (UnicodeSliceMarkup::CanSlice).
struct UnicodeReading : LineStepSearch {
  using MarkupState = engine::UnicodeSliceState;
  using Markup = engine::UnicodeSliceMarkup;
  using LineState = engine::UnicodeLineState;
  using LinePass = engine::UnicodeLinePass;
  // A byte of a single-byte encoding may be a character of three bytes in UTF-8.
  static constexpr std::size_t kMostTextPerByte = 3;

  static bool SameMarkup(const MarkupState& a, const MarkupState& b) {
    return engine::SameUnicodeSlice(a, b);
  }
  static LineState FreshLineState(const FreshStart& start, bool centre_region) {
    LineState state;
    static_cast<engine::LineState&>(state) = engine::FreshLineState(start, centre_region);
    return state;
  }
  static bool IsFreshLineState(const LineState& state, const FreshStart& start,
                               bool centre_region) {
    return engine::IsFreshLineState(state, start, centre_region) && state.MeasuresNothing();
  }
};

}  // namespace velmorin::pipeline
