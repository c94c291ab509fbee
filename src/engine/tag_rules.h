#pragma once

#include <string_view>

#include "engine/line_steps.h"

namespace velmorin::engine {

// What a tag with a rule does: text on or off, or the line step of the same name.
enum class TagAction : unsigned char {
  kOpenDocument,
  kCloseDocument,
  kEndTitle,
  kLineBreak,
  kParagraph,
  kOpenCentre,
  kCloseCentre,
};

enum class TagMatch : unsigned char {
  kEquals,     // the whole lower-cased tag text is the word
  kBeginsWith  // the tag text begins with the word (so it is at least as long)
};

struct TagRule {
  std::string_view word;  // lower case
  TagMatch match;
  TagAction action;
};

// The rules while text is off: only the openers of a document count.
inline constexpr TagRule kTextOffRules[] = {
    {"html", TagMatch::kEquals, TagAction::kOpenDocument},
    {"title", TagMatch::kEquals, TagAction::kOpenDocument},
    {"body", TagMatch::kBeginsWith, TagAction::kOpenDocument},
};

// The rules while text is on, tried in this order; the first that matches counts. The order
// matters for "/html": its own rule takes it before the "/h" prefix could.
inline constexpr TagRule kTextOnRules[] = {
    {"/title", TagMatch::kEquals, TagAction::kEndTitle},
    {"/html", TagMatch::kEquals, TagAction::kCloseDocument},
    {"/body", TagMatch::kEquals, TagAction::kCloseDocument},
    {"br", TagMatch::kBeginsWith, TagAction::kLineBreak},
    {"tr", TagMatch::kEquals, TagAction::kParagraph},
    {"/tr", TagMatch::kEquals, TagAction::kParagraph},
    {"p", TagMatch::kEquals, TagAction::kParagraph},
    {"/p", TagMatch::kEquals, TagAction::kParagraph},
    {"blockquote", TagMatch::kEquals, TagAction::kParagraph},
    {"/blockquote", TagMatch::kEquals, TagAction::kParagraph},
    {"h", TagMatch::kBeginsWith, TagAction::kParagraph},
    {"/h", TagMatch::kBeginsWith, TagAction::kParagraph},
    {"center", TagMatch::kEquals, TagAction::kOpenCentre},
    {"/center", TagMatch::kEquals, TagAction::kCloseCentre},
};

// The longest word a tag text is compared with ("/blockquote").
constexpr std::size_t LongestTagWord() {
  std::size_t longest = 0;
  for (const TagRule& rule : kTextOffRules)
    longest = rule.word.size() > longest ? rule.word.size() : longest;
  for (const TagRule& rule : kTextOnRules)
    longest = rule.word.size() > longest ? rule.word.size() : longest;
  return longest;
}

}  // namespace velmorin::engine
