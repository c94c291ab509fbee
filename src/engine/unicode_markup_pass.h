#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/conversion_state.h"
#include "engine/line_steps.h"
#include "text/character_references.h"

namespace velmorin::engine {

// The mark-up pass of the /Unicode conversion, over the page decoded to UTF-8: the same order
// of tests for line feeds, tags and text on or off as MarkupPass, and the same tag rules; the
// characters follow HTML. A character reference ("&eacute;", "&eacute", "&#233;", "&#xE9;") is
// read as HTML reads it in text, and an "&" that begins none is an ordinary character. A tab
// and the other ASCII white space but the carriage return become a space; the other ASCII
// controls are dropped; every other character goes on to the line builder, which decides what
// it is. Writes line steps: text as its UTF-8 bytes, and every byte of a character from a
// reference after a kDecoded step.
class UnicodeMarkupPass {
 public:
  using Iterator = const unsigned char*;

  // A reference begun before a piece may put out this many bytes of steps beside the piece's
  // own (at most two bytes of steps per byte of it).
  static constexpr std::size_t kReferenceSteps = 64;

  explicit UnicodeMarkupPass(LineStepWriter& steps) : steps_(steps) {}
  UnicodeMarkupPass(const UnicodeMarkupPass&) = delete;
  UnicodeMarkupPass& operator=(const UnicodeMarkupPass&) = delete;

  // Whole characters of UTF-8; `steps` has room for 2 bytes per byte and kReferenceSteps.
  void Feed(Iterator p, Iterator end);
  // After the last byte: a reference still open ends, and the last paragraph is written.
  void Finish();

  const MarkupState& State() const { return state_; }

 private:
  enum class Reference : unsigned char {
    kNone,
    kAmpersand,  // "&" read
    kNamed,      // "&" and the start of a name
    kNumber,     // "&#"
    kHexNumber,  // "&#x" or "&#X"
    kDecimalDigits,
    kHexDigits,
  };

  Iterator FeedInTag(Iterator p, Iterator end);
  Iterator FeedTextOff(Iterator p, Iterator end);
  Iterator FeedText(Iterator p, Iterator end);
  Iterator FeedReference(Iterator p, Iterator end);

  void OpenTag();
  void CloseTag();
  void EndNamedReference();
  void EndNumericReference();
  void AbandonReference();
  void Decoded(char32_t c);
  void Text(std::string_view text);

  MarkupState state_;
  LineStepWriter& steps_;
  Reference reference_ = Reference::kNone;
  std::string reference_text_;  // the bytes after the "&" so far, up to the longest name
  text::NamedReferenceMatcher names_;
  std::uint32_t number_ = 0;
};

}  // namespace velmorin::engine
