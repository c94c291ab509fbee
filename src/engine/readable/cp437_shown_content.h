#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readable/shown_content.h"

namespace velmorin::readable {

// Brings the shown content to the characters the code page 437 text will hold, before the
// layout counts their columns: each character as text::Cp437FormOf writes it (its byte's
// character, its decomposition, "?" or nothing), in UTF-8. The text and the attribute values
// the layout reads (LayoutReadsValueOf: alt, value, ...) are brought so; other values and all
// names are left as they are. The ASCII
// white space the layout acts on (tab, line feed, form feed, carriage return) stays; other
// control characters go, as a browser shows none of them. The places where a line may break
// without a space stay so: a soft hyphen and a zero-width space are handed on for the layout
// to act on, and an ideograph the code page lacks is "?" with a zero-width space on the side
// where a line could break beside it. What needs no change is handed on as it came, without a
// copy.
class Cp437ShownContent final : public ShownContentSink {
 public:
  explicit Cp437ShownContent(ShownContentSink& next);

  void Open(const OpenElement& element) override;
  void Close(Element element) override;
  void Text(std::string_view utf8) override;
  void End() override;
  // As it came: a link's target is not text to bring to the code page.
  void BaseAddress(std::string_view href) override;

 private:
  ShownContentSink& next_;
  std::string text_;
  std::string values_;
  std::vector<Attribute> attributes_;
  std::vector<std::size_t> ends_;  // of each value in values_
};

}  // namespace velmorin::readable
