#pragma once

#include <cstddef>

#include "engine/conversion_state.h"
#include "engine/piece_marks.h"

namespace velmorin::engine {

// What each byte means in each mark-up state; built once.
struct ByteTables;

// Routes every byte of the HTML file, in order, by the fixed order of tests: line feed, "<",
// ">", in a tag, text off, "&", ";" closing an entity, in an entity, ordinary text. What
// concerns lines goes to `Lines`: the line builder itself (LineBuilder), or a writer of line
// steps for a line pass elsewhere (LineStepWriter); both take the same calls.
template <typename Lines>
class MarkupPass {
 public:
  using Iterator = const unsigned char*;

  MarkupPass(ConversionState& state, Lines& lines);
  MarkupPass(const MarkupPass&) = delete;
  MarkupPass& operator=(const MarkupPass&) = delete;

  // A piece of at most PieceMarks::kMaxPiece bytes.
  void Feed(Iterator p, Iterator end);
  // After the last byte: the last paragraph is written, never centred.
  void Finish();

 private:
  Iterator FeedInTag(Iterator p, Iterator end);
  Iterator FeedTextOff(Iterator p, Iterator end);
  Iterator FeedInEntity(Iterator p, Iterator end);
  Iterator FeedText(Iterator p, Iterator end);
  Iterator FeedTextRuns(Iterator p, Iterator end);

  Iterator TakeTag(Iterator p, Iterator stop, Iterator end);
  void KeepLastTag(Iterator end);
  void CarryTag();
  void OpenTag();
  void CloseTag();
  void OpenEntity();
  void CloseEntity();

  ConversionState& state_;
  Lines& lines_;
  const ByteTables& tables_;
  PieceMarks marks_;
  // The last tag of the piece taken whole, not yet made the kept tag text (see KeepLastTag).
  Iterator last_tag_ = nullptr;
  std::size_t last_tag_length_ = 0;
};

}  // namespace velmorin::engine
