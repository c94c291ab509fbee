#include "pipeline/conversion.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/conversion_loop.h"
#include "engine/line_pass.h"
#include "engine/readable/readable_converter.h"
#include "engine/readable/readable_layout.h"
#include "engine/readable/shown_content_stream.h"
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
    BackgroundLinePass lines(pass, executor);
    auto converter = make_converter(lines, BackgroundLinePass::kHandoverInput);
    engine::RunConversionLoop(converter, input.bytes, progress, remaining_bytes);
  } else {
    auto converter = make_converter(pass, engine::LinePass::kInlineHandoverInput);
    engine::RunConversionLoop(converter, input.bytes, progress, remaining_bytes);
  }
}

// The readable reading's layout, made on the thread that carries out what is handed to it, at
// the first hand-over: so the memory it works on comes from that thread's own (malloc keeps
// an arena a thread), apart from what the tokenizer and the tree rules write on theirs. Two
// threads writing to the same cache lines would take them from each other all the time.
class LayoutOnItsThread final : public engine::StepSink {
 public:
  LayoutOnItsThread(const engine::EngineSettings& settings, readable::ReadableText text,
                    engine::LineSink& lines)
      : settings_(settings), text_(text), lines_(lines) {}

  std::string Take(std::string content) override {
    if (!layout_) {
      layout_ = std::make_unique<readable::ReadableLayout>(settings_, text_, lines_);
      replay_ = std::make_unique<readable::ShownContentReplay>(layout_->Content());
    }
    return replay_->Take(std::move(content));
  }

 private:
  const engine::EngineSettings settings_;
  const readable::ReadableText text_;
  engine::LineSink& lines_;
  std::unique_ptr<readable::ReadableLayout> layout_;
  std::unique_ptr<readable::ShownContentReplay> replay_;
};

// The readable reading: where the output allows, its layout and lines on a thread of their
// own, the shown content handed over to it; else all on this one.
void ConvertReadable(const ConversionRequest& request, const PageInput& input,
                     const TextOutput& output, engine::ProgressListener& progress,
                     Executor& executor) {
  std::uint64_t remaining_bytes = input.size;
  const auto text =
      request.unicode ? readable::ReadableText::kUtf8 : readable::ReadableText::kCp437;
  if (!output.lines_in_background) {
    readable::ReadableConverter converter(*request.readable, request.settings, text, output.sink);
    engine::RunConversionLoop(converter, input.bytes, progress, remaining_bytes);
    return;
  }
  LayoutOnItsThread layout(request.settings, text, output.sink);
  BackgroundLinePass lines(layout, executor);
  readable::ShownContentWriter shown(lines);
  readable::ReadableConverter converter(*request.readable, shown);
  engine::RunConversionLoop(converter, input.bytes, progress, remaining_bytes);
}

}  // namespace

void Convert(const ConversionRequest& request, const PageInput& input, const TextOutput& output,
             engine::ProgressListener& progress, Executor& executor,
             const std::function<void()>& check_break) {
  if (request.readable) {
    // Its tokenizer's and tree rules' states are not the default mark-up pass's: the single
    // conversion.
    ConvertReadable(request, input, output, progress, executor);
    return;
  }
  if (request.unicode) {
    const text::ByteOrderMark encoding = *request.unicode;
    if (input.slices != nullptr && CanConvertUnicodeInSlices(encoding)) {
      if (SlicePlan plan = SlicePlan::For(input.size, executor.UsableCores()); plan.threads > 1) {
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
  ConvertSingle<engine::LinePass>(request.settings, input, output, progress, executor,
                                  [](engine::StepSink& steps, std::size_t handover) {
                                    return engine::Converter(steps, handover);
                                  });
}

}  // namespace velmorin::pipeline
