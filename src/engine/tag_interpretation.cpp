#include "engine/tag_interpretation.h"

#include <array>
#include <string_view>

namespace velmorin::engine {
namespace {

enum class Match { kEquals, kBeginsWith };

enum class TagAction { kEndTitle, kCloseDocument, kLineBreak, kParagraph, kOpenCentre, kCloseCentre };

struct TagRule {
  Match match;
  std::string_view word;
  TagAction action;
};

// Tried in this order while text is on; the first match wins. "/html" must come before the
// "/h" prefix of the paragraph rule.
constexpr std::array<TagRule, 14> kTagRules{{
    {Match::kEquals, "/title", TagAction::kEndTitle},
    {Match::kEquals, "/html", TagAction::kCloseDocument},
    {Match::kEquals, "/body", TagAction::kCloseDocument},
    {Match::kBeginsWith, "br", TagAction::kLineBreak},
    {Match::kEquals, "tr", TagAction::kParagraph},
    {Match::kEquals, "/tr", TagAction::kParagraph},
    {Match::kEquals, "p", TagAction::kParagraph},
    {Match::kEquals, "/p", TagAction::kParagraph},
    {Match::kEquals, "blockquote", TagAction::kParagraph},
    {Match::kEquals, "/blockquote", TagAction::kParagraph},
    {Match::kBeginsWith, "h", TagAction::kParagraph},
    {Match::kBeginsWith, "/h", TagAction::kParagraph},
    {Match::kEquals, "center", TagAction::kOpenCentre},
    {Match::kEquals, "/center", TagAction::kCloseCentre},
}};

bool Matches(const TagRule& rule, const BoundedText<kLongestTagWord>& text) {
  switch (rule.match) {
    case Match::kEquals:
      return text.Equals(rule.word);
    case Match::kBeginsWith:
      return text.StartsWith(rule.word);
  }
  return false;
}

// While text is off only the openers of a document count.
bool OpensDocument(const BoundedText<kLongestTagWord>& text) {
  return text.Equals("html") || text.Equals("title") || text.StartsWith("body");
}

void Carry(TagAction action, ConversionState& state, LineBuilder& lines) {
  switch (action) {
    case TagAction::kEndTitle:
      // The title becomes the first paragraph even though nothing was written before it.
      state.output_begun = true;
      lines.ParagraphBreak();
      lines.ParagraphBreak();
      return;
    case TagAction::kCloseDocument:
      state.text_on = false;
      return;
    case TagAction::kLineBreak:
      lines.ParagraphBreak();
      return;
    case TagAction::kParagraph:
      lines.ParagraphBreak();
      lines.ParagraphBreak();
      return;
    case TagAction::kOpenCentre:
      lines.Flush();
      state.centre_region = true;
      return;
    case TagAction::kCloseCentre:
      lines.Flush();
      state.centre_region = false;
      return;
  }
}

}  // namespace

void InterpretTag(ConversionState& state, LineBuilder& lines) {
  if (!state.text_on) {
    if (OpensDocument(state.tag_text)) state.text_on = true;
    return;
  }
  for (const TagRule& rule : kTagRules) {
    if (Matches(rule, state.tag_text)) {
      Carry(rule.action, state, lines);
      return;
    }
  }
}

}  // namespace velmorin::engine
