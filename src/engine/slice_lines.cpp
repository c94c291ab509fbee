#include "engine/slice_lines.h"

#include <algorithm>

#include "engine/byte_search.h"
#include "engine/line_steps.h"

namespace velmorin::engine {
namespace {

// Calls `visit(step, text_before)` with each step of `steps` (not the text between them),
// where `text_before` tells whether a byte that is not a space came since the last step that
// writes the pending text; stops at the first for which it returns true and returns where
// that step ends, or nothing.
template <typename Visit>
std::optional<std::size_t> FindStep(std::string_view steps, Visit visit) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(steps.data());
  const auto* const end = begin + steps.size();
  bool text_before = false;
  for (const unsigned char* p = begin; p < end;) {
    const unsigned char* const stop = FindFirstBelow<kFirstTextByte>(p, end);
    text_before = text_before || std::any_of(p, stop, [](unsigned char b) { return b != ' '; });
    if (stop == end) break;
    p = stop + 1;
    const auto step = static_cast<LineStep>(*stop);
    bool writes = false;
    switch (step) {
      case LineStep::kDecoded:
        ++p;  // the letter, never a space
        text_before = true;
        break;
      case LineStep::kLineFeed:
        break;
      case LineStep::kLineBreak:
      case LineStep::kParagraph:
      case LineStep::kEndTitle:
      case LineStep::kOpenCentre:
      case LineStep::kCloseCentre:
      case LineStep::kEnd:
        writes = true;
        break;
    }
    if (visit(step, text_before)) return static_cast<std::size_t>(p - begin);
    if (writes) text_before = false;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FreshLineStart> FindFreshLineStart(std::string_view steps) {
  int counter = 0;
  const std::optional<std::size_t> offset =
      FindStep(steps, [&counter](LineStep step, bool text_before) {
        switch (step) {
          case LineStep::kParagraph:
          case LineStep::kEndTitle:
            counter = 2;
            return true;
          case LineStep::kLineBreak:
          case LineStep::kOpenCentre:
          case LineStep::kCloseCentre:
            counter = 1;
            return text_before;
          case LineStep::kDecoded:
          case LineStep::kLineFeed:
          case LineStep::kEnd:
            return false;
        }
        return false;
      });
  if (!offset) return std::nullopt;
  return FreshLineStart{*offset, counter};
}

std::optional<bool> CentreSetBy(std::string_view steps) {
  // These bytes stand for nothing but these steps: text and decoded letters are never below
  // the space.
  constexpr auto kOpen = static_cast<unsigned char>(LineStep::kOpenCentre);
  constexpr auto kClose = static_cast<unsigned char>(LineStep::kCloseCentre);
  constexpr auto kEnd = static_cast<unsigned char>(LineStep::kEnd);
  const auto* p = reinterpret_cast<const unsigned char*>(steps.data());
  const auto* const end = p + steps.size();
  std::optional<bool> centre;
  while ((p = FindFirstOf<kOpen, kClose, kEnd>(p, end)) < end) centre = *p++ == kOpen;
  return centre;
}

LineState FreshLineState(const FreshLineStart& start, bool centre_region) {
  LineState state;
  state.line_ends_counter = start.line_ends_counter;
  state.centre_region = centre_region;
  state.output_begun = true;
  return state;
}

bool IsFreshLineState(const LineState& state, const FreshLineStart& start, bool centre_region) {
  return state.pending_text.Blank() && state.pending_text.TrailingSpaces() == 0 &&
         state.line_ends_counter == start.line_ends_counter &&
         state.centre_region == centre_region && state.output_begun;
}

}  // namespace velmorin::engine
