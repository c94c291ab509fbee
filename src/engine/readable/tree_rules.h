#pragma once

#include <memory>

#include "engine/readable/html_token.h"
#include "engine/readable/shown_content.h"

namespace velmorin::readable {

// The part of the HTML Standard's tree construction that decides what is shown and where
// elements begin and end, on the tokens as they come, without a tree of the page: a stack of
// the open elements (at most kMaxNesting deep) and what the insertion modes need. It hands
// the shown elements, well nested, to `shown`, and tells `tokenizer` how to read on.
class TreeRules final : public TokenSink {
 public:
  TreeRules(TokenizerControl& tokenizer, ShownContentSink& shown);
  ~TreeRules() override;
  TreeRules(const TreeRules&) = delete;
  TreeRules& operator=(const TreeRules&) = delete;

  // After kEndOfFile every element still open is closed and shown.End() called.
  void Take(const Token& token) override;

 private:
  std::unique_ptr<class TreeBuilder> builder_;
};

}  // namespace velmorin::readable
