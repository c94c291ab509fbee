#include "engine/line_pass.h"

#include "engine/byte_search.h"
#include "engine/line_steps.h"
#include "engine/line_width.h"

namespace velmorin::engine {

LinePass::LinePass(ConversionState& state, const EngineSettings& settings, LineSink& sink)
    : lines_(state, LineWidth(settings.width), settings.centring_enabled, sink) {}

void LinePass::Replay(std::string_view steps) {
  auto p = reinterpret_cast<const unsigned char*>(steps.data());
  const auto end = p + steps.size();
  while (p < end) {
    const unsigned char* const run_end = FindFirstBelow<kFirstTextByte>(p, end);
    lines_.AppendUnchangedRun(reinterpret_cast<const char*>(p),
                              static_cast<std::size_t>(run_end - p),
                              static_cast<std::size_t>(end - p));
    if (run_end == end) return;
    const char* next = reinterpret_cast<const char*>(run_end + 1);
    Carry(*run_end, next);
    p = reinterpret_cast<const unsigned char*>(next);
  }
}

void LinePass::Carry(unsigned char step, const char*& next) {
  switch (static_cast<LineStep>(step)) {
    case LineStep::kDecoded:
      lines_.AppendDecoded(*next++);
      return;
    case LineStep::kLineFeed:
      lines_.LineFeed();
      return;
    default:
      lines_.Carry(static_cast<LineStep>(step));
      return;
  }
}

}  // namespace velmorin::engine
