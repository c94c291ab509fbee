#include "engine/tag_interpretation.h"

#include <optional>
#include <string_view>

namespace velmorin::engine {
namespace {

// What a tag with a rule does: text off, or the line step of the same name.
enum class TagAction : unsigned char {
  kCloseDocument = 0,
  kEndTitle = static_cast<unsigned char>(LineStep::kEndTitle),
  kLineBreak = static_cast<unsigned char>(LineStep::kLineBreak),
  kParagraph = static_cast<unsigned char>(LineStep::kParagraph),
  kOpenCentre = static_cast<unsigned char>(LineStep::kOpenCentre),
  kCloseCentre = static_cast<unsigned char>(LineStep::kCloseCentre),
};

using TagText = BoundedText<kLongestTagWord>;

// The rule a tag matches while text is on, tried in this order: "/title"; "/html" or "/body";
// begins with "br"; "tr", "/tr", "p", "/p", "blockquote", "/blockquote", or begins with "h" or
// "/h"; "center"; "/center". Every word begins with one of six bytes, so the first byte picks
// the few rules worth trying, in the same order; "/html" is taken before the "/h" prefix.
std::optional<TagAction> RuleFor(const TagText& text) {
  if (text.Length() == 0) return std::nullopt;
  switch (text.Kept()[0]) {
    case '/':
      if (text.Equals("/title")) return TagAction::kEndTitle;
      if (text.Equals("/html") || text.Equals("/body")) return TagAction::kCloseDocument;
      if (text.Equals("/tr") || text.Equals("/p") || text.Equals("/blockquote") ||
          text.StartsWith("/h")) {
        return TagAction::kParagraph;
      }
      if (text.Equals("/center")) return TagAction::kCloseCentre;
      return std::nullopt;
    case 'b':
      if (text.StartsWith("br")) return TagAction::kLineBreak;
      if (text.Equals("blockquote")) return TagAction::kParagraph;
      return std::nullopt;
    case 't':
      if (text.Equals("tr")) return TagAction::kParagraph;
      return std::nullopt;
    case 'p':
      if (text.Equals("p")) return TagAction::kParagraph;
      return std::nullopt;
    case 'h':
      return TagAction::kParagraph;
    case 'c':
      if (text.Equals("center")) return TagAction::kOpenCentre;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// While text is off only the openers of a document count.
bool OpensDocument(const TagText& text) {
  return text.Equals("html") || text.Equals("title") || text.StartsWith("body");
}

}  // namespace

std::optional<LineStep> InterpretTag(MarkupState& state) {
  if (!state.text_on) {
    if (OpensDocument(state.tag_text)) state.text_on = true;
    return std::nullopt;
  }
  const std::optional<TagAction> action = RuleFor(state.tag_text);
  if (!action) return std::nullopt;
  if (*action == TagAction::kCloseDocument) {
    state.text_on = false;
    return std::nullopt;
  }
  return static_cast<LineStep>(*action);
}

}  // namespace velmorin::engine
