/*
 * Replay cuts a piece of the step stream into runs of text and single step bytes; CarryText passes
 * on the runs and Carry turns a step byte into builder calls. The builder works on state_, which
 * lasts between calls, so a paragraph may begin in one piece and end in a later one, and pieces
 * must come in input order.
 */
#include "engine/line_pass.h"

#include "engine/byte_search.h"
#include "engine/line_steps.h"
#include "engine/line_width.h"

namespace velmorin::engine {

// state_ is declared before lines_, so it is already built when the builder receives a reference
// to it.
template <typename Builder>
BasicLinePass<Builder>::BasicLinePass(const EngineSettings& settings, LineSink& sink,
                                      LineState start)
    : state_(std::move(start)),
      lines_(state_, LineWidth(settings.width), settings.centring_enabled, sink) {}

template <typename Builder>
void BasicLinePass<Builder>::Replay(std::string_view steps) {
  const auto* p = reinterpret_cast<const unsigned char*>(steps.data());
  const auto* const end = p + steps.size();
  while (p < end) {
    const unsigned char* const run_end = FindFirstBelow<kFirstTextByte>(p, end);
    const auto* const text = reinterpret_cast<const char*>(p);
    const auto n = static_cast<std::size_t>(run_end - p);
    if (run_end != end && (*run_end == static_cast<unsigned char>(LineStep::kLineBreak) ||
                           *run_end == static_cast<unsigned char>(LineStep::kParagraph))) {
      // On success the first break is already done, so kParagraph has one left: "word" and byte 4
      // give the line, then one more break. On false the run takes the ordinary path below.
      if (lines_.RunThenBreak(text, n)) {
        if (*run_end == static_cast<unsigned char>(LineStep::kParagraph)) lines_.ParagraphBreak();
        p = run_end + 1;
        continue;
      }
    }
    CarryText(text, n);
    if (run_end == end) break;
    const char* next = reinterpret_cast<const char*>(run_end + 1);
    Carry(*run_end, next, reinterpret_cast<const char*>(end));
    p = reinterpret_cast<const unsigned char*>(next);
  }
  lines_.HandOverLines();
}

template <typename Builder>
void BasicLinePass<Builder>::CarryText(const char* bytes, std::size_t n) {
  if (n == 1) {
    lines_.AppendTranslated(*bytes);  // a call of its own costs less
  } else if (n != 0) {
    lines_.AppendUnchangedRun(bytes, n);
  }
}

template <typename Builder>
void BasicLinePass<Builder>::Carry(unsigned char step, const char*& next, const char* end) {
  switch (static_cast<LineStep>(step)) {
    case LineStep::kDecoded:
      CarryDecodedRun(next, end);
      return;
    case LineStep::kLineFeed:
      lines_.LineFeed();
      return;
    case LineStep::kLineBreak:
      lines_.ParagraphBreak();
      return;
    case LineStep::kParagraph:
      lines_.ParagraphBreak();
      lines_.ParagraphBreak();
      return;
    case LineStep::kEndTitle:
      lines_.BeginOutput();
      lines_.ParagraphBreak();
      lines_.ParagraphBreak();
      return;
    case LineStep::kOpenCentre:
      lines_.Flush();
      lines_.SetCentreRegion(true);
      return;
    case LineStep::kCloseCentre:
      lines_.Flush();
      lines_.SetCentreRegion(false);
      return;
    // The region ends before the flush, the reverse of kCloseCentre, which still flushes the
    // pending paragraph under the old setting.
    case LineStep::kEnd:
      lines_.SetCentreRegion(false);
      lines_.Flush();
      return;
  }
}

// A page of entities ("&ouml;&ouml;...") is a run of decoded letters, each a step of its own:
// they join the pending text together, as a run of text does.
template <typename Builder>
void BasicLinePass<Builder>::CarryDecodedRun(const char*& next, const char* end) {
  constexpr auto kDecoded = static_cast<char>(LineStep::kDecoded);
  constexpr std::size_t kPiece = 256;  // bounds the pending text
  char letters[kPiece];
  std::size_t n = 0;
  letters[n++] = *next++;
  // Needs two bytes, a step and its letter. Bytes 1, 0x94, 1, 0x94 give two letters in one call;
  // after 256 letters the next step byte is left for Replay.
  while (end - next >= 2 && next[0] == kDecoded && n < kPiece) {
    letters[n++] = next[1];
    next += 2;
  }
  if (n == 1) {
    lines_.AppendDecoded(letters[0]);
  } else {
    lines_.AppendDecodedRun(letters, n);
  }
}

// The member bodies live here, so another builder type needs its own line to link.
template class BasicLinePass<LineBuilder>;
template class BasicLinePass<UnicodeLineBuilder>;

}  // namespace velmorin::engine
