#pragma once

#include "engine/line_sink.h"
#include "engine/readable/shown_content.h"

namespace velmorin::readable {

struct LayoutSettings {
  int width = 70;                 // columns per line
  bool centring_enabled = false;  // /C: the lines of centred blocks are centred
};

// The shown elements laid out as blocks in lines of the width, as the HTML Standard's
// rendering styles them: headings, paragraphs, lists, pre, quotations, rules, table rows.
// Each line goes to `lines` in UTF-8 (Write pieces, then EndLine). Every character it is given
// counts the columns text::PropertiesOf gives it; the characters it adds of its own (bullets,
// rules, underlines) are ones code page 437 has.
class BlockLayout final : public ShownContentSink {
 public:
  BlockLayout(const LayoutSettings& settings, engine::LineSink& lines);
  ~BlockLayout() override;
  BlockLayout(const BlockLayout&) = delete;
  BlockLayout& operator=(const BlockLayout&) = delete;

  void Open(const OpenElement& element) override;
  void Close(Element element) override;
  void Text(std::string_view utf8) override;
  void End() override;
};

}  // namespace velmorin::readable
