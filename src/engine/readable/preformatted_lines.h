#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/readable/layout_lines.h"
#include "text/character_properties.h"

namespace velmorin::readable {

// The text of a pre (listing, plaintext, textarea, xmp) line for line: spacing kept, never
// wrapped, a tab advanced to the next multiple of 8 columns from the block's edge, control
// characters dropped. A line longer than kMaxHeldLine bytes is written in pieces as it comes,
// so that one line of any length takes the same memory.
class PreformattedLines {
 public:
  static constexpr std::size_t kMaxHeldLine = std::size_t{16} * 1024;

  explicit PreformattedLines(LayoutLines& lines) : lines_(lines) {}

  // A block begins at `indent` columns from the margin.
  void Start(int indent, bool centred);
  // A list item's marker (see LineBreaker::SetMarker) before the first line; still pending
  // when the block showed no line.
  void SetMarker(std::string_view marker, int columns);
  bool MarkerPending() const { return marker_columns_ >= 0; }
  std::string_view Marker() const { return marker_; }
  int MarkerColumns() const { return marker_columns_; }
  // Text in UTF-8, cut anywhere between characters; a line feed ends a line.
  void Text(std::string_view utf8);
  // Ends the line, an empty one too (a line feed, a br).
  void EndLine();
  // The block ends: a line begun is written (the line feed before the end tag adds none).
  void Finish();

 private:
  void HoldAscii(const char* p, std::size_t n);
  void HoldCharacter(const char* p, std::size_t n, unsigned columns);
  void WritePieceWhenFull();
  const char* TakeCharacter(const char* p, const char* end);
  void Begin();

  LayoutLines& lines_;
  const text::CharacterProperties* small_properties_ = text::SmallCharacterProperties();
  int indent_ = 0;
  std::string marker_;
  int marker_columns_ = -1;
  int prefix_columns_ = 0;         // of the line's indent (and marker)
  std::size_t prefix_spaces_ = 0;  // the spaces it begins with, which centring replaces
  bool centred_ = false;
  std::string line_;
  bool begun_ = false;   // the line has something, or its indent
  bool pieced_ = false;  // a part of the line is written already
  // Columns from the block's edge, for the tabs (modulo 2^32 on a line of gigabytes: only
  // its remainder by 8 counts there, and a line that short is never written in pieces).
  unsigned column_ = 0;
};

}  // namespace velmorin::readable
