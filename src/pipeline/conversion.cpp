/*
 * Picks one route for a page and runs it to the end: the readable reading, the conversion in
 * slices on several threads, or a single pass from start to end. Each route writes to the same
 * sink, and starts its own remaining-bytes counter from the input's size. In the single route a
 * converter turns bytes into steps for a line pass, which writes the lines, either directly or
 * through a background pass wrapped round it.
 */
#include "pipeline/conversion.h"

#include "engine/conversion_loop.h"
#include "engine/line_pass.h"
#include "engine/readable/readable_converter.h"
#include "engine/unicode_converter.h"
#include "pipeline/background_line_pass.h"

namespace velmorin::pipeline {
namespace {

// The lines are built on a thread of their own where the text allows it, else here.
template <typename LinePass, typename MakeConverter>
void ConvertSingle(const engine::EngineSettings& settings, const PageInput& input,
                   const TextOutput& output, engine::ProgressListener& progress, Executor& executor,
                   MakeConverter make_converter) {
  std::uint64_t remaining_bytes = input.size;
  LinePass pass(settings, output.sink);
  if (output.lines_in_background) {
    // Declared after `pass`, which it refers to, and before the converter that feeds it:
    // destruction runs in reverse, so neither outlives what it uses.
    BackgroundLinePass lines(pass, executor);
    auto converter = make_converter(lines, BackgroundLinePass::kHandoverInput);
    engine::RunConversionLoop(converter, input.bytes, progress, remaining_bytes);
  } else {
    auto converter = make_converter(pass, engine::LinePass::kInlineHandoverInput);
    engine::RunConversionLoop(converter, input.bytes, progress, remaining_bytes);
  }
}

// The readable reading lays its lines out as it goes, on this thread: its layout takes shown
// content, not the steps of a line pass.
void ConvertReadable(const ConversionRequest& request, const PageInput& input,
                     const TextOutput& output, engine::ProgressListener& progress) {
  std::uint64_t remaining_bytes = input.size;
  // Only the presence of `unicode` counts here; the page's own encoding comes from `readable`,
  // which must be set.
  const auto text =
      request.unicode ? readable::ReadableText::kUtf8 : readable::ReadableText::kCp437;
  readable::ReadableConverter converter(*request.readable, request.settings, text, output.sink,
                                        {request.links, request.spill});
  engine::RunConversionLoop(converter, input.bytes, progress, remaining_bytes);
}

}  // namespace

void Convert(const ConversionRequest& request, const PageInput& input, const TextOutput& output,
             engine::ProgressListener& progress, Executor& executor,
             const std::function<void()>& check_break) {
  // Tested first because `unicode` may be set as well, and then only chooses the output text.
  if (request.readable) {
    // Its tokenizer's and tree rules' states are not the default mark-up pass's: the single
    // conversion.
    ConvertReadable(request, input, output, progress);
    return;
  }
  if (request.unicode) {
    const text::ByteOrderMark encoding = *request.unicode;
    if (input.slices != nullptr && CanConvertUnicodeInSlices(encoding)) {
      // The plan never has more threads than slices, so an input of one slice falls through to the
      // single conversion. Eight cores give 8 - 11 / 8 = 7 threads before the caps.
      if (SlicePlan plan = SlicePlan::For(input.size, executor.UsableCores()); plan.threads > 1) {
        // Still matters in slices: when the workers give up, or no thread starts, the rest is
        // converted as one pass that reads this flag.
        plan.lines_in_background = output.lines_in_background;
        std::uint64_t remaining_bytes = input.size;
        ConvertUnicodeInSlices(request.settings, encoding, *input.slices, input.size, output.sink,
                               progress, remaining_bytes, check_break, plan, executor);
        return;
      }
    }
    ConvertSingle<engine::UnicodeLinePass>(request.settings, input, output, progress, executor,
                                           [&](engine::StepSink& steps, std::size_t handover) {
                                             return engine::UnicodeConverter(encoding, steps,
                                                                             handover);
                                           });
    return;
  }
  if (input.slices != nullptr) {
    if (SlicePlan plan = SlicePlan::For(input.size, executor.UsableCores()); plan.threads > 1) {
      plan.lines_in_background = output.lines_in_background;
      std::uint64_t remaining_bytes = input.size;
      ConvertInSlices(request.settings, *input.slices, input.size, output.sink, progress,
                      remaining_bytes, check_break, plan, executor);
      return;
    }
  }
  // Reached without a slice source, or when the plan allows one thread at most.
  ConvertSingle<engine::LinePass>(request.settings, input, output, progress, executor,
                                  [](engine::StepSink& steps, std::size_t handover) {
                                    return engine::Converter(steps, handover);
                                  });
}

}  // namespace velmorin::pipeline
