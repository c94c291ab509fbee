#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/conversion_state.h"
#include "engine/line_steps.h"
#include "engine/markup_pass_base.h"
#include "text/character_references.h"

namespace velmorin::engine {

// How much of a character reference has been read.
enum class OpenReference : unsigned char {
  kNone,
  kAmpersand,  // "&" read
  kNamed,      // "&" and the start of a name
  kNumber,     // "&#"
  kHexNumber,  // "&#x" or "&#X"
  kDecimalDigits,
  kHexDigits,
};

// Where a /Unicode mark-up pass is: the mark-up state, and the character reference begun.
struct UnicodeMarkupState {
  MarkupState markup;
  OpenReference reference = OpenReference::kNone;
  std::string reference_text;         // the bytes after the "&" so far, up to the longest name
  text::NamedReferenceMatcher names;  // the names they begin
  std::uint32_t number = 0;           // the value of the digits so far
};

// Whether no input could tell the two states apart (see SameMarkup): the reference's bytes
// decide the names they begin.
bool SameUnicodeMarkup(const UnicodeMarkupState& a, const UnicodeMarkupState& b);

// The mark-up pass of the /Unicode conversion, over the page decoded to UTF-8: the same order
// of tests for line feeds, tags and text on or off as MarkupPass, and the same tag handling; the
// characters follow HTML. A character reference ("&eacute;", "&eacute", "&#233;", "&#xE9;") is
// read as HTML reads it in text, and an "&" that begins none is an ordinary character. A tab
// and the other ASCII white space but the carriage return become a space; the other ASCII
// controls are dropped; every other character goes on to the line builder, which decides what
// it is. Writes line steps: text as its UTF-8 bytes, and every byte of a character from a
// reference after a kDecoded step.
class UnicodeMarkupPass : private MarkupPassBase<UnicodeTextStops> {
 public:
  using Iterator = MarkupPassBase::Iterator;

  // The most bytes of steps that the end of a reference puts out: the "&" and the longest
  // name as text, or two characters of four bytes, each byte after a kDecoded step. Each
  // reference makes room for them itself.
  static constexpr std::size_t kReferenceSteps = 64;
  // At least as long as every name of the table, its ";" included.
  static constexpr std::size_t kLongestName = 40;

  // From the start of the input, or from `start`, the state at some offset of it.
  explicit UnicodeMarkupPass(StepWriter& steps, const UnicodeMarkupState& start = {})
      : MarkupPassBase(steps, start.markup),
        reference_(start.reference),
        reference_text_(start.reference_text),
        names_(start.names),
        number_(start.number) {}

  // Whole characters of UTF-8, at most UnicodePieceMarks::kMaxPiece bytes; `steps` has room for a
  // byte of steps per byte (references make room for what they put out beyond that).
  void Feed(Iterator p, Iterator end);
  // After the last byte: a reference still open ends, and the last paragraph is written.
  void Finish();

  UnicodeMarkupState State() const {
    return {MarkupPassBase::State(), reference_, reference_text_, names_, number_};
  }

 private:
  using Reference = OpenReference;

  Iterator FeedText(Iterator p, Iterator end);
  Iterator FeedTextRuns(Iterator p, Iterator end);
  Iterator FeedReference(Iterator p, Iterator end);
  Iterator WholeReference(Iterator p, Iterator end);

  // Each puts out what the reference stands for, after making room for it beside a byte of
  // steps for each of the `still_to_come` bytes of the piece.
  void EndNamedReference(std::size_t still_to_come);
  void EndNumericReference(std::size_t still_to_come);
  void AbandonReference(std::size_t still_to_come);
  void Decoded(char32_t c);
  void Text(std::string_view text);

  Reference reference_ = Reference::kNone;
  // As in UnicodeMarkupState.
  std::string reference_text_;
  text::NamedReferenceMatcher names_;
  std::uint32_t number_ = 0;
  // The name WholeReference found last, or null.
  const text::NamedReference* last_found_ = nullptr;
};

}  // namespace velmorin::engine
