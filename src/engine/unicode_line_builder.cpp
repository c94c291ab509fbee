#include "engine/unicode_line_builder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "text/character_properties.h"
#include "text/utf8.h"

namespace velmorin::engine {
namespace {

using text::CharacterKind;

bool Ascii8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return (word & 0x8080808080808080ull) == 0;
}

// The first byte from 0x80 up in [p, end), or end.
const char* FindNonAscii(const char* p, const char* end) {
  if (end - p >= 8) {
    // Most runs are all ASCII: told by whole words, the last one overlapping the one before.
    const char* q = p;
    while (end - q > 8 && Ascii8(q)) q += 8;
    if (end - q <= 8 && Ascii8(end - 8)) return end;
    p = q;
  }
  while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return p;
}

}  // namespace

UnicodeLineBuilder::UnicodeLineBuilder(UnicodeLineState& state, LineWidth width,
                                       bool centring_enabled, LineSink& sink)
    : BasicLineBuilder(state, width, centring_enabled, sink), unicode_(state) {}

void UnicodeLineBuilder::AppendUnchangedRun(const char* bytes, std::size_t n) {
  const char* p = bytes;
  const char* const end = bytes + n;
  while (p < end) {
    if (*p == ' ') {
      state_.line_ends_counter = 2;
      p = TakeSpaces(p, end);
      continue;
    }
    // A piece of bounded length that goes in at once: ASCII, a column a byte, and characters
    // from 0x80 up that are shown and take room (letters, mostly). Any other character ends it
    // and goes in on its own.
    const char* const limit =
        end - p > static_cast<std::ptrdiff_t>(kRunPiece) ? p + kRunPiece : end;
    const char* q = FindNonAscii(p, limit);
    auto columns = static_cast<std::uint64_t>(q - p);
    std::size_t first_high = kAllAscii;
    // (A character that the limit cuts is taken whole, so q may pass the limit.)
    while (q < limit) {
      const text::CharacterProperties properties =
          Properties(text::DecodeUtf8(reinterpret_cast<const unsigned char*>(q)));
      if (properties.kind != CharacterKind::kShown || properties.columns == 0) break;
      if (first_high == kAllAscii) first_high = static_cast<std::size_t>(q - p);
      columns += properties.columns;
      q += std::min(text::Utf8CharacterLength(static_cast<unsigned char>(*q)),
                    static_cast<std::size_t>(end - q));
      // Letters of several bytes in a row are taken one after the other, without looking for
      // the end of an ASCII run that is not there.
      if (q < limit && static_cast<unsigned char>(*q) < 0x80) {
        const char* const ascii_end = FindNonAscii(q, limit);
        columns += static_cast<std::uint64_t>(ascii_end - q);
        q = ascii_end;
      }
    }
    if (q != p) {
      AppendPiece<true>(p, static_cast<std::size_t>(q - p), columns, first_high);
      p = q;
      continue;
    }
    const std::size_t length = std::min(text::Utf8CharacterLength(static_cast<unsigned char>(*p)),
                                        static_cast<std::size_t>(end - p));
    AppendCharacter(p, length, true);
    p += length;
  }
}

void UnicodeLineBuilder::AppendDecoded(char b) {
  unicode_.decoded[unicode_.decoded_size++] = b;
  const std::size_t length =
      text::Utf8CharacterLength(static_cast<unsigned char>(unicode_.decoded[0]));
  if (unicode_.decoded_size < length) return;
  unicode_.decoded_size = 0;
  if (length == 1 && b == ' ') {
    AppendSpace(false);
  } else if (length == 1 && static_cast<unsigned char>(b) >= 0x20 && b != 0x7F) {
    AppendShown(unicode_.decoded, 1, 1);
  } else {
    AppendCharacter(unicode_.decoded, length, false);
  }
}

// A page of references ("&ouml;&ouml;...") brings long runs of letters: the whole characters
// that are shown and take room go in as pieces, as those of text do; any other character, and
// one that the run begins or ends inside, byte by byte.
void UnicodeLineBuilder::AppendDecodedRun(const char* letters, std::size_t n) {
  std::size_t i = 0;
  while (i < n && unicode_.decoded_size != 0) AppendDecoded(letters[i++]);
  while (i < n) {
    std::size_t j = i;
    std::uint64_t columns = 0;
    std::size_t first_high = kAllAscii;
    while (j < n) {
      const auto lead = static_cast<unsigned char>(letters[j]);
      if (lead < 0x80) {
        if (lead <= ' ' || lead == 0x7F) break;
        ++columns;
        ++j;
        continue;
      }
      const std::size_t length = text::Utf8CharacterLength(lead);
      if (length > n - j) break;
      const text::CharacterProperties properties =
          Properties(text::DecodeUtf8(reinterpret_cast<const unsigned char*>(letters + j)));
      if (properties.kind != CharacterKind::kShown || properties.columns == 0) break;
      if (first_high == kAllAscii) first_high = j - i;
      columns += properties.columns;
      j += length;
    }
    if (j != i) {
      AppendPiece<false>(letters + i, j - i, columns, first_high);
      i = j;
      continue;
    }
    const std::size_t length =
        std::min(text::Utf8CharacterLength(static_cast<unsigned char>(letters[i])), n - i);
    for (const std::size_t last = i + length; i < last; ++i) AppendDecoded(letters[i]);
  }
}

// A character of text (`translated`) or from a reference: what it becomes decides.
void UnicodeLineBuilder::AppendCharacter(const char* bytes, std::size_t n, bool translated) {
  const text::CharacterProperties properties =
      Properties(text::DecodeUtf8(reinterpret_cast<const unsigned char*>(bytes)));
  switch (properties.kind) {
    case CharacterKind::kDropped:
      return;
    case CharacterKind::kSpace:
      AppendSpace(translated);
      return;
    case CharacterKind::kShown:
      if (translated) state_.line_ends_counter = 2;
      AppendShown(bytes, n, properties.columns);
      return;
  }
}

void UnicodeLineBuilder::AppendSpace(bool translated) {
  if (translated) state_.line_ends_counter = 2;
  if (!state_.pending_text.Blank()) state_.pending_text.AddTrailingSpaces(1);
}

// Text of `columns` columns that begins with a character that is not a space and holds none
// that is dropped, made a space or takes no room; its first byte from 0x80 up is at
// `first_high` (or there is none). Its own trailing spaces stay a count, as they are written
// only if more text follows. Text (`kTranslated`) sets the blank-line counter, characters from
// references leave it.
template <bool kTranslated>
void UnicodeLineBuilder::AppendPiece(const char* bytes, std::size_t n, std::uint64_t columns,
                                     std::size_t first_high) {
  if (kTranslated) state_.line_ends_counter = 2;
  unicode_.zero_width_run = 0;
  const char* last = bytes + n;
  while (last[-1] == ' ') --last;
  const auto kept = static_cast<std::size_t>(last - bytes);
  PendingText& pending = state_.pending_text;
  if (pending.TrailingSpaces() != 0) SpellOutSpaces();
  if (unicode_.first_non_ascii == kAllAscii && first_high != kAllAscii)
    unicode_.first_non_ascii = pending.Size() + first_high;
  pending.Append(bytes, kept);
  unicode_.columns += columns - (n - kept);
  pending.AddTrailingSpaces(n - kept);
  if (unicode_.columns >= width_.FitLimit()) WriteDecidedLines();
}

void UnicodeLineBuilder::AppendShown(const char* bytes, std::size_t n, unsigned columns) {
  PendingText& pending = state_.pending_text;
  if (pending.TrailingSpaces() != 0) SpellOutSpaces();
  if (columns == 0) {
    if (unicode_.zero_width_run >= kMaxZeroWidthRun) return;
    ++unicode_.zero_width_run;
  } else {
    unicode_.zero_width_run = 0;
  }
  if (unicode_.first_non_ascii == kAllAscii && static_cast<unsigned char>(bytes[0]) >= 0x80) {
    unicode_.first_non_ascii = pending.Size();
  }
  pending.Append(bytes, n);
  unicode_.columns += columns;
  if (unicode_.columns >= width_.FitLimit()) WriteDecidedLines();
}

void UnicodeLineBuilder::SpellOutSpaces() {
  unicode_.columns += SpellOutTrailingSpaces();
  unicode_.zero_width_run = 0;
}

// The pending text does not fit (and ends in a character that is not a space): its first line
// is cut at the highest space of the break window, or with a hyphen after the last whole
// cluster that leaves room for it.
void UnicodeLineBuilder::WriteFirstLine() {
  const std::string_view text = state_.pending_text.Text();
  // The columns the window's positions stand for: a space there starts at column q - 1.
  const std::uint64_t highest = *width_.WindowBegin() - 1;
  if (unicode_.first_non_ascii == kAllAscii || unicode_.first_non_ascii > highest) {
    BasicLineBuilder::WriteFirstLine();  // a byte is a column and a cluster
    return;
  }
  const std::size_t ascii =
      unicode_.first_non_ascii > 0 ? unicode_.first_non_ascii - 1 : 0;  // below highest
  // A text without a space (a word longer than the line) is cut with a hyphen: its characters
  // need not be measured for the window first.
  if (std::memchr(text.data(), ' ', text.size()) == nullptr) {
    WriteHyphenatedLine(text, ascii);
    return;
  }
  // A space of the window starts at one of these columns; the characters are looked at one
  // by one from the last ASCII byte before the first byte from 0x80 up, and every byte before
  // is a column.
  std::size_t space_at[32];  // byte offset of a space starting at column highest - k, or npos
  std::fill(std::begin(space_at), std::end(space_at), std::string_view::npos);
  const std::uint64_t lowest = highest >= 31 ? highest - 31 : 0;
  for (std::size_t i = lowest; i < ascii; ++i) {
    if (text[i] == ' ') space_at[highest - i] = i;
  }
  std::uint64_t column = ascii;
  for (std::size_t i = ascii; i < text.size() && column <= highest;) {
    // A run of ASCII, a column a byte, looked at byte by byte only where it meets the window
    // (none between letters of several bytes).
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      const char* const from = text.data() + i;
      const char* const limit = from + std::min<std::size_t>(text.size() - i, highest - column + 1);
      const auto run = static_cast<std::size_t>(FindNonAscii(from, limit) - from);
      for (std::uint64_t c = std::max(column, lowest); c < column + run; ++c) {
        if (from[c - column] == ' ') space_at[highest - c] = i + (c - column);
      }
      column += run;
      i += run;
      if (i == text.size() || column > highest) break;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text.data() + i);
    column += Properties(text::DecodeUtf8(p)).columns;
    i += std::min(text::Utf8CharacterLength(*p), text.size() - i);
  }
  for (const std::uint64_t* q = width_.WindowBegin(); q != width_.WindowEnd(); ++q) {
    const std::uint64_t space_column = *q - 1;
    const std::size_t space = space_at[highest - space_column];
    if (space != std::string_view::npos) {
      block_.WriteLine(0, text.substr(0, space));
      DropFront(space + 1, space_column + 1);
      return;
    }
  }
  WriteHyphenatedLine(text, ascii);
}

// No space in the window: the line is cut after the last whole cluster that leaves room for
// the hyphen, or, when the first cluster is wider than that (an endless emoji sequence),
// between characters. (The text is over 30 columns wide and no character is wider than 2, so
// its second character begins well before the cut.) Before byte `ascii` all is ASCII.
void UnicodeLineBuilder::WriteHyphenatedLine(std::string_view text, std::size_t ascii) {
  const std::uint64_t cut = width_.HyphenCut();
  std::size_t cluster_cut = 0, character_cut = 0;
  std::uint64_t cluster_cut_columns = 0, character_cut_columns = 0;
  if (ascii > 1) {
    character_cut = cluster_cut = std::min<std::size_t>(ascii - 1, cut);
    character_cut_columns = cluster_cut_columns = character_cut;
  }
  // Between two plain characters there is always a boundary, after which the clusters start
  // afresh: there the boundaries are not asked for, and the machine is brought up to date only
  // when a character that is not plain comes (fed the one before it, as if it began the text).
  text::ClusterBoundaries clusters;
  bool clusters_behind = false;
  bool previous_plain = false;
  char32_t previous = 0;
  std::uint64_t column = ascii;
  for (std::size_t i = ascii; i < text.size() && column <= cut;) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data() + i);
    char32_t c = *p;
    std::size_t length = 1;
    unsigned columns = 1;
    if (c >= 0x80) {
      length = std::min(text::Utf8CharacterLength(*p), text.size() - i);
      c = text::DecodeUtf8(p);
      columns = Properties(c).columns;
    }
    const bool plain = c < text::kSmallCharacters && plain_characters_[c];
    bool boundary = true;
    if (plain && previous_plain) {
      clusters_behind = true;
    } else {
      if (clusters_behind) {
        clusters.Reset();
        clusters.BreakBefore(previous);
        clusters_behind = false;
      }
      boundary = BreakBefore(clusters, c);
    }
    if (i > 0) {
      character_cut = i;
      character_cut_columns = column;
      if (boundary) {
        cluster_cut = i;
        cluster_cut_columns = column;
      }
    }
    previous = c;
    previous_plain = plain;
    column += columns;
    i += length;
  }
  if (cluster_cut == 0) {
    cluster_cut = character_cut;
    cluster_cut_columns = character_cut_columns;
  }
  block_.WriteLine(0, text.substr(0, cluster_cut), "-");
  DropFront(cluster_cut, cluster_cut_columns);
}

// Drops the first `bytes` bytes (`columns` columns) of the pending text and the spaces after.
void UnicodeLineBuilder::DropFront(std::size_t bytes, std::uint64_t columns) {
  PendingText& pending = state_.pending_text;
  const std::size_t before = pending.Size();
  pending.DropFront(bytes);
  const std::size_t spaces = before - bytes - pending.Size();
  unicode_.columns = pending.Blank() ? 0 : unicode_.columns - columns - spaces;
  const std::size_t dropped = before - pending.Size();
  if (unicode_.first_non_ascii == kAllAscii) return;
  if (unicode_.first_non_ascii >= dropped) {
    unicode_.first_non_ascii -= dropped;
    return;
  }
  const std::string_view rest = pending.Text();
  const char* const found = FindNonAscii(rest.data(), rest.data() + rest.size());
  unicode_.first_non_ascii = found == rest.data() + rest.size()
                                 ? kAllAscii
                                 : static_cast<std::size_t>(found - rest.data());
}

}  // namespace velmorin::engine
