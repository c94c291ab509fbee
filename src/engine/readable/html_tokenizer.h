#pragma once

#include <string_view>

#include "engine/readable/html_token.h"

namespace velmorin::readable {

// The HTML Standard's tokenizer over the decoded page, fed in pieces of any size: the same
// tokens whatever the cuts. Memory stays bounded whatever the input (see the bounds in
// html_token.h); text is handed over in runs as it is read, never gathered whole.
class HtmlTokenizer final : public TokenizerControl {
 public:
  HtmlTokenizer();
  ~HtmlTokenizer() override;
  HtmlTokenizer(const HtmlTokenizer&) = delete;
  HtmlTokenizer& operator=(const HtmlTokenizer&) = delete;

  // `utf8` is valid UTF-8 cut between characters (as text::TextDecoder hands it over).
  void Feed(std::string_view utf8, TokenSink& sink);
  // The end of the page: what is pending is emitted as the Standard's end-of-file rules say,
  // then kEndOfFile.
  void Finish(TokenSink& sink);

  void SwitchTo(ContentState state, std::string_view end_tag_name) override;
  void AllowCdata(bool allowed) override;
};

}  // namespace velmorin::readable
