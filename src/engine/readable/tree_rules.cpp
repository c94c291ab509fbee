/*
 * Forwards each token unchanged to the one TreeBuilder it owns.
 */
#include "engine/readable/tree_rules.h"

#include "engine/readable/tree_builder.h"

namespace velmorin::readable {

TreeRules::TreeRules(TokenizerControl& tokenizer, ShownContentSink& shown)
    : builder_(std::make_unique<TreeBuilder>(tokenizer, shown)) {}

// Defaulted here because unique_ptr's deleter needs TreeBuilder complete, and the header only
// declares it.
TreeRules::~TreeRules() = default;

void TreeRules::Take(const Token& token) {
  builder_->Take(token);
}

}  // namespace velmorin::readable
