#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/basic_line_builder.h"
#include "engine/conversion_state.h"
#include "engine/line_sink.h"
#include "engine/line_width.h"
#include "text/character_properties.h"

namespace velmorin::engine {

// The line pass's state in the /Unicode conversion: what LineState holds, and how the pending
// text is measured, so that a pass can start from it and two of them can be compared.
struct UnicodeLineState : LineState {
  // The offset in the pending text of its first byte from 0x80 up, or kAllAscii: lines of
  // ASCII text are cut without looking at their characters one by one.
  static constexpr std::size_t kAllAscii = static_cast<std::size_t>(-1);

  std::uint64_t columns = 0;  // of the pending text, without its trailing spaces
  std::size_t first_non_ascii = kAllAscii;
  unsigned zero_width_run = 0;  // combining marks in a row at the end of the pending text
  // The bytes of a character from a reference that came so far.
  char decoded[4] = {};
  std::size_t decoded_size = 0;

  // Whether the pending text is measured as an empty one is, with no character begun.
  bool MeasuresNothing() const {
    return columns == 0 && first_non_ascii == kAllAscii && zero_width_run == 0 && decoded_size == 0;
  }
};

// The line builder for UTF-8 text (the /Unicode conversion): the same lines, breaks, blank
// lines and centring as LineBuilder, with lengths counted in the columns a terminal gives the
// characters. Only the space breaks a line (never a no-break space); a hyphen cut falls
// between grapheme clusters. Control characters are dropped, other white space becomes a
// space. Takes the same calls as LineBuilder; text arrives as whole characters, and a
// character from a reference one byte at a time.
class UnicodeLineBuilder : public BasicLineBuilder<UnicodeLineBuilder> {
 public:
  // Combining marks beyond this many in a row are dropped: no terminal shows them, and the
  // pending text, bounded by columns, must stay bounded in bytes too.
  static constexpr unsigned kMaxZeroWidthRun = 32;

  using State = UnicodeLineState;

  UnicodeLineBuilder(UnicodeLineState& state, LineWidth width, bool centring_enabled,
                     LineSink& sink);

  // One byte of text: an ASCII character.
  void AppendTranslated(char b) {
    state_.line_ends_counter = 2;
    PendingText& pending = state_.pending_text;
    if (b == ' ') {
      if (!pending.Blank()) pending.AddTrailingSpaces(1);
      return;
    }
    unicode_.zero_width_run = 0;
    if (pending.TrailingSpaces() != 0) SpellOutSpaces();
    pending.Push(b);
    if (++unicode_.columns >= width_.FitLimit()) WriteDecidedLines();
  }
  // Text: whole UTF-8 characters.
  void AppendUnchangedRun(const char* bytes, std::size_t n);
  // One byte of a character from a reference (its bytes come in order).
  void AppendDecoded(char b);
  // Bytes of characters from references in a row, as AppendDecoded takes them one by one.
  void AppendDecodedRun(const char* letters, std::size_t n);

  // The byte-wise builder's shortcut for a short paragraph ended by a break does not hold for
  // characters of several bytes and columns: the run always goes the general way.
  bool RunThenBreak(const char* /*bytes*/, std::size_t /*n*/) { return false; }

 private:
  friend class BasicLineBuilder<UnicodeLineBuilder>;

  static constexpr std::size_t kAllAscii = UnicodeLineState::kAllAscii;

  std::uint64_t Columns() const { return unicode_.columns; }
  void DropFront(std::size_t bytes, std::uint64_t columns);
  void Cleared() {
    unicode_.columns = 0;
    unicode_.zero_width_run = 0;
    unicode_.first_non_ascii = kAllAscii;
  }

  void AppendCharacter(const char* bytes, std::size_t n, bool translated);
  void AppendSpace(bool translated);
  void AppendShown(const char* bytes, std::size_t n, unsigned columns);
  template <bool kTranslated>
  void AppendPiece(const char* bytes, std::size_t n, std::uint64_t columns, std::size_t first_high);
  // Characters beyond the table (emoji, mostly) come in runs of the same one: the last one
  // looked up is kept.
  text::CharacterProperties Properties(char32_t c) const {
    if (c < text::kSmallCharacters) return small_characters_[c];
    if (c != large_character_) {
      large_character_ = c;
      large_properties_ = text::PropertiesOf(c);
    }
    return large_properties_;
  }
  // Whether `clusters` has a boundary before `c`, which it takes: for a character beyond the
  // table, the last answer is kept with the state it was given in.
  bool BreakBefore(text::ClusterBoundaries& clusters, char32_t c) const {
    if (c < text::kSmallCharacters) return clusters.BreakBefore(c);
    if (c != large_cluster_.character || !(clusters == large_cluster_.before)) {
      large_cluster_.character = c;
      large_cluster_.before = clusters;
      large_cluster_.boundary = clusters.BreakBefore(c);
      large_cluster_.after = clusters;
      return large_cluster_.boundary;
    }
    clusters = large_cluster_.after;
    return large_cluster_.boundary;
  }
  void SpellOutSpaces();
  void WriteFirstLine();
  void WriteHyphenatedLine(std::string_view text, std::size_t ascii);

  UnicodeLineState& unicode_;  // the same state as state_
  const text::CharacterProperties* small_characters_ = text::SmallCharacterProperties();
  const bool* plain_characters_ = text::SmallPlainCharacters();
  mutable char32_t large_character_ = 0;  // none yet: 0 is in the table
  mutable text::CharacterProperties large_properties_{};
  struct LargeCluster {
    char32_t character = 0;  // none yet: 0 is in the table
    text::ClusterBoundaries before;
    bool boundary = false;
    text::ClusterBoundaries after;
  };
  mutable LargeCluster large_cluster_;
};

}  // namespace velmorin::engine
