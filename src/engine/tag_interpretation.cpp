#include "engine/tag_interpretation.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "engine/tag_rules.h"

namespace velmorin::engine {
namespace {

using TagText = BoundedText<kLongestTagWord>;

// Whether rule I of kRules matches, with the rule's word a constant: each comparison becomes
// a few instructions of its own, as if written out by hand.
template <const auto& kRules, std::size_t I>
bool RuleMatches(const TagText& text) {
  constexpr TagRule kRule = kRules[I];
  if constexpr (kRule.match == TagMatch::kEquals) {
    return text.Equals(kRule.word);
  } else {
    return text.StartsWith(kRule.word);
  }
}

// The action of the first rule of kRules that matches. Only the rules whose word begins with
// the text's first byte are tried.
template <const auto& kRules>
std::optional<TagAction> FirstMatch(const TagText& text) {
  if (text.Length() == 0) return std::nullopt;  // every word has a first byte
  const char first = text.Kept()[0];
  std::optional<TagAction> found;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((first == kRules[I].word[0] && RuleMatches<kRules, I>(text) &&
      (found = kRules[I].action, true)) ||
     ...);
  }
  (std::make_index_sequence<std::size(kRules)>());
  return found;
}

}  // namespace

std::optional<LineStep> InterpretTag(MarkupState& state) {
  const std::optional<TagAction> action = state.text_on ? FirstMatch<kTextOnRules>(state.tag_text)
                                                        : FirstMatch<kTextOffRules>(state.tag_text);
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
