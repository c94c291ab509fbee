#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/readable/break_classes.h"
#include "engine/readable/layout_lines.h"
#include "text/character_properties.h"

namespace velmorin::readable {

// The text of one block laid out in lines of the width, as it comes: white space collapsed as
// CSS collapses it (a run of ASCII white space is one space, none at a line's start or end),
// lines broken at the last space or break opportunity that fits, and a word longer than the
// line cut after width - 3 columns with a hyphen, between grapheme clusters. Only the line
// being filled is held, so a paragraph of any length takes the same memory.
//
// Columns are counted as text::PropertiesOf gives them; control characters are dropped, other
// white space (an em space, an ideographic space) is a space, no-break spaces never break.
class LineBreaker {
 public:
  // Runs of zero-width characters (combining marks) longer than this are cut there: no
  // terminal shows more, and the line must stay bounded in bytes as in columns.
  static constexpr int kMaxZeroWidthRun = 32;

  LineBreaker(LayoutLines& lines, int width) : lines_(lines), width_(width) {}

  // The left edge of the lines to come (in columns) and whether they are centred. Takes effect
  // at the next line begun.
  void SetIndent(int indent) { indent_ = indent; }
  void SetCentred(bool centred) { centred_ = centred; }
  // A marker for the next line begun (a list item's), ending one space before the left edge
  // set last. Markers set before any line begins (a list in an item that has no text of its
  // own yet) stand side by side on that line.
  void SetMarker(std::string_view marker, int columns);
  bool MarkerPending() const { return marker_columns_ >= 0; }
  // The markers pending and their columns, for a block that lays its lines out itself.
  std::string_view Marker() const { return marker_; }
  int MarkerColumns() const { return marker_columns_; }
  void ClearMarker() {
    marker_.clear();
    marker_columns_ = -1;
  }

  // Text in UTF-8, cut anywhere between characters.
  void Text(std::string_view utf8);
  // A collapsible space, as a space in the text would be (a mark after it begins a cluster).
  void Space() {
    space_pending_ = HasText();
    clusters_.Reset();
  }
  // ASCII text taken as it is, spaces included, as one word ("[X]", "(*)"). A control's
  // opening bracket drops the white space after it, its closing bracket the white space before.
  // A suffix (a link's number) sticks to the word before it: the line never breaks between
  // them, and a space after the word stands after the suffix.
  enum class Glue : unsigned char { kWord, kOpening, kClosing, kSuffix };
  void Glued(std::string_view ascii, Glue glue = Glue::kWord);
  // A break opportunity without a space (wbr).
  void BreakOpportunity();
  // Ends the line (br); a line end with nothing on the line since the last is an empty line.
  void EndLine();
  // The block's text ends: its last line is written.
  void Finish();

  bool HasText() const { return started_ && (line_.size() > text_begin_ || columns_ != 0); }

 private:
  void AppendAscii(const char* p, std::size_t n, BreakClass first, BreakClass last);
  const char* AppendAsciiRun(const char* p, const char* end);
  const char* AppendShortWord(const char* p, const char* end);
  void NoteLastSpace(std::size_t start, std::size_t length);
  const char* AppendCharacter(const char* p, const char* end);
  void BeginWord(BreakClass first);
  void StartLine();
  void Overflow();
  // Out of line: rare, and kept out of the way of a line broken at a space.
  [[gnu::noinline]] void CutWord();
  bool CutsPrintableAscii(int target) const;
  void CutByClusters(int target, std::size_t& cut, int& cut_columns) const;
  void RestartFrom(std::size_t offset, int columns);
  void WriteLine(std::size_t bytes, int columns, std::string_view suffix = {});
  void Reset();
  text::CharacterProperties Properties(char32_t c) const {
    return c < text::kSmallCharacters ? small_properties_[c] : text::PropertiesOf(c);
  }

  LayoutLines& lines_;
  int width_;
  int indent_ = 0;
  bool centred_ = false;
  std::string marker_;       // the markers pending, each after the spaces before it
  int marker_columns_ = -1;  // their columns, or -1: no marker pending

  // The line being filled: its prefix (indent, marker), then its text.
  std::string line_;
  bool started_ = false;
  std::size_t text_begin_ = 0;
  int prefix_columns_ = 0;
  int available_ = 1;  // columns for text on this line
  int columns_ = 0;    // of the text
  bool space_pending_ = false;
  bool glued_ = false;  // a space here is dropped (after an opening bracket of a control)
  // The last place the line may break: the text before it stays, the text from `resume` on
  // begins the next line (a space between them is dropped).
  bool has_break_ = false;
  std::size_t break_keep_ = 0;
  int break_keep_columns_ = 0;
  std::size_t break_resume_ = 0;
  int break_resume_columns_ = 0;

  BreakClass previous_class_ = BreakClass::kOther;
  text::ClusterBoundaries clusters_;
  int zero_width_run_ = 0;
  const text::CharacterProperties* small_properties_ = text::SmallCharacterProperties();
};

}  // namespace velmorin::readable
