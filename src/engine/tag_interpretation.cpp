#include "engine/tag_interpretation.h"

#include <optional>
#include <span>

#include "engine/tag_rules.h"

namespace velmorin::engine {
namespace {

using TagText = BoundedText<kLongestTagWord>;

bool Matches(const TagText& text, const TagRule& rule) {
  switch (rule.match) {
    case TagMatch::kEquals:
      return text.Equals(rule.word);
    case TagMatch::kBeginsWith:
      return text.StartsWith(rule.word);
  }
  return false;
}

std::optional<TagAction> FirstMatch(const TagText& text, std::span<const TagRule> rules) {
  for (const TagRule& rule : rules) {
    if (Matches(text, rule)) return rule.action;
  }
  return std::nullopt;
}

}  // namespace

std::optional<LineStep> InterpretTag(MarkupState& state) {
  const std::optional<TagAction> action =
      FirstMatch(state.tag_text, state.text_on ? std::span<const TagRule>(kTextOnRules)
                                               : std::span<const TagRule>(kTextOffRules));
  if (!action) return std::nullopt;
  switch (*action) {
    case TagAction::kOpenDocument:
      state.text_on = true;
      return std::nullopt;
    case TagAction::kCloseDocument:
      state.text_on = false;
      return std::nullopt;
    case TagAction::kEndTitle:
      return LineStep::kEndTitle;
    case TagAction::kLineBreak:
      return LineStep::kLineBreak;
    case TagAction::kParagraph:
      return LineStep::kParagraph;
    case TagAction::kOpenCentre:
      return LineStep::kOpenCentre;
    case TagAction::kCloseCentre:
      return LineStep::kCloseCentre;
  }
  return std::nullopt;
}

}  // namespace velmorin::engine
