#pragma once

#include "engine/engine_settings.h"
#include "engine/line_sink.h"
#include "engine/readable/block_layout.h"
#include "engine/readable/cp437_lines.h"
#include "engine/readable/cp437_shown_content.h"
#include "engine/readable/shown_content.h"

namespace velmorin::readable {

// How the readable text is written: in code page 437, or in UTF-8 (/Unicode).
enum class ReadableText : unsigned char { kCp437, kUtf8 };

// The readable reading's side after the tree rules: the shown content laid out in lines of the
// width of the settings, written to `lines`. In code page 437 the shown content is brought to
// the code page's characters before the layout, so that it counts the columns of what is
// written, and the lines are written as its bytes.
class ReadableLayout {
 public:
  ReadableLayout(const engine::EngineSettings& settings, ReadableText text,
                 engine::LineSink& lines);
  ReadableLayout(const ReadableLayout&) = delete;
  ReadableLayout& operator=(const ReadableLayout&) = delete;

  // Where the shown content goes.
  ShownContentSink& Content() { return content_; }

  // The characters of a line for the width of the settings, as the default conversion fits a
  // paragraph on one line: the most that stay below the width + 1 (70 gives 70, 45.5 gives 46;
  // below 30, 30).
  static int LineCharacters(float width);

 private:
  Cp437Lines cp437_lines_;
  BlockLayout layout_;
  Cp437ShownContent cp437_content_;
  ShownContentSink& content_;
};

}  // namespace velmorin::readable
