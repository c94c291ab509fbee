#pragma once

#include <string_view>

#include "engine/readable/html_token.h"

namespace velmorin::testing {

// The tree rules' part in tokenizing, reduced to one rule that the tests and the differential
// model both follow: the content of title and textarea is RCDATA; of style, xmp, iframe,
// noembed and noframes RAWTEXT; of script script data; after plaintext PLAINTEXT. CDATA
// sections are allowed from an svg or math start tag (not self-closing) to an svg or math end
// tag.
class ContentSwitchingSink final : public readable::TokenSink {
 public:
  ContentSwitchingSink(readable::TokenizerControl& control, readable::TokenSink& next)
      : control_(control), next_(next) {}

  void Take(const readable::Token& token) override {
    using readable::ContentState;
    using readable::TokenKind;
    next_.Take(token);
    const std::string_view name = token.name;
    const bool foreign = name == "svg" || name == "math";
    if (token.kind == TokenKind::kEndTag && foreign) control_.AllowCdata(false);
    if (token.kind != TokenKind::kStartTag) return;
    if (foreign && !token.self_closing) control_.AllowCdata(true);
    if (name == "title" || name == "textarea") {
      control_.SwitchTo(ContentState::kRcdata, name);
    } else if (name == "style" || name == "xmp" || name == "iframe" || name == "noembed" ||
               name == "noframes") {
      control_.SwitchTo(ContentState::kRawtext, name);
    } else if (name == "script") {
      control_.SwitchTo(ContentState::kScriptData, name);
    } else if (name == "plaintext") {
      control_.SwitchTo(ContentState::kPlaintext, name);
    }
  }

 private:
  readable::TokenizerControl& control_;
  readable::TokenSink& next_;
};

}  // namespace velmorin::testing
