#pragma once

#include <string_view>

namespace velmorin::testing {

// What a tag does in the plain models (ReferenceConverter, UnicodeReferenceConverter), written
// plainly and apart from the engine's tables: `tag` is the lower-cased tag text, `model` has
// text_on_, begun_ and centre_ and does Break() and Flush().
template <typename Model>
void ApplyPlainTagRules(std::string_view tag, Model& model) {
  const auto starts = [&](std::string_view p) { return tag.substr(0, p.size()) == p; };
  if (!model.text_on_) {
    if (tag == "html" || tag == "title" || starts("body")) model.text_on_ = true;
    return;
  }
  if (tag == "/title") {
    model.begun_ = true;
    model.Break();
    model.Break();
  } else if (tag == "/html" || tag == "/body") {
    model.text_on_ = false;
  } else if (starts("br")) {
    model.Break();
  } else if (tag == "tr" || tag == "/tr" || tag == "p" || tag == "/p" || tag == "blockquote" ||
             tag == "/blockquote" || starts("h") || starts("/h")) {
    model.Break();
    model.Break();
  } else if (tag == "center") {
    model.Flush();
    model.centre_ = true;
  } else if (tag == "/center") {
    model.Flush();
    model.centre_ = false;
  }
}

}  // namespace velmorin::testing
