#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/line_steps.h"
#include "engine/unicode_markup_pass.h"

namespace velmorin::testing {

// Line steps by name, to write the steps a test expects.
inline std::string Step(engine::LineStep step) {
  return std::string(1, static_cast<char>(step));
}

inline const std::string kLF = Step(engine::LineStep::kLineFeed);
inline const std::string kBR = Step(engine::LineStep::kLineBreak);
inline const std::string kPara = Step(engine::LineStep::kParagraph);
inline const std::string kTitle = Step(engine::LineStep::kEndTitle);
inline const std::string kOpen = Step(engine::LineStep::kOpenCentre);
inline const std::string kClose = Step(engine::LineStep::kCloseCentre);
inline const std::string kEnd = Step(engine::LineStep::kEnd);

// The steps of `html` through a mark-up pass of type Pass (MarkupPass or UnicodeMarkupPass),
// fed in pieces of `piece` bytes (0: whole), and the end.
template <typename Pass>
std::string StepsOf(std::string_view html, std::size_t piece = 0) {
  engine::StepWriter writer;
  Pass pass(writer);
  if (piece == 0) piece = html.size() + 1;
  for (std::size_t at = 0; at < html.size(); at += piece) {
    const std::string_view part = html.substr(at, piece);
    writer.Reserve(part.size() + 1);
    const auto* p = reinterpret_cast<const unsigned char*>(part.data());
    pass.Feed(p, p + part.size());
  }
  // Room for the end, and for a reference the Unicode pass still holds.
  writer.Reserve(engine::UnicodeMarkupPass::kReferenceSteps);
  pass.Finish();
  return writer.Take();
}

}  // namespace velmorin::testing
