/*
 * Sets up the layout for the form of text asked for. In UTF-8, Content leads straight to the
 * layout and the lines go to the caller's sink; in code page 437, cp437_content_ stands before the
 * layout and cp437_lines_ after it.
 */
#include "engine/readable/readable_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/line_width.h"

namespace velmorin::readable {
namespace {

LayoutSettings LayoutFor(const engine::EngineSettings& settings) {
  return {ReadableLayout::LineCharacters(settings.width), settings.centring_enabled};
}

}  // namespace

ReadableLayout::ReadableLayout(const engine::EngineSettings& settings, ReadableText text,
                               engine::LineSink& lines)
    : cp437_lines_(lines),
      layout_(LayoutFor(settings),
              text == ReadableText::kUtf8 ? lines : static_cast<engine::LineSink&>(cp437_lines_)),
      cp437_content_(layout_),
      content_(text == ReadableText::kUtf8 ? static_cast<ShownContentSink&>(layout_)
                                           : static_cast<ShownContentSink&>(cp437_content_)) {}

int ReadableLayout::LineCharacters(float width) {
  const std::uint64_t fit_limit = engine::LineWidth(width).FitLimit();
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  // The minimum is taken in 64 bits, so the cast to int cannot overflow.
  return static_cast<int>(std::min(fit_limit - 1, kMost));
}

}  // namespace velmorin::readable
