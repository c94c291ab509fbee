#include "engine/readable/line_breaker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/utf8.h"

namespace velmorin::readable {
namespace {

enum class ByteClass : unsigned char { kWord, kWhite, kControl, kHigh };

// ASCII white space is what CSS collapses; other control bytes are dropped.
constexpr std::array<ByteClass, 256> kByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (std::size_t b = 0; b < classes.size(); ++b) {
    if (b >= 0x80) {
      classes[b] = ByteClass::kHigh;
    } else if (b == ' ' || b == '\t' || b == '\n' || b == '\f' || b == '\r') {
      classes[b] = ByteClass::kWhite;
    } else if (b < 0x20 || b == 0x7F) {
      classes[b] = ByteClass::kControl;
    } else {
      classes[b] = ByteClass::kWord;
    }
  }
  return classes;
}();

// The same for runs of ASCII words: 0 a word byte, 1 white space, 2 anything else; and the
// byte each is written as.
constexpr char32_t kSoftHyphen = 0x00AD;
constexpr char32_t kZeroWidthSpace = 0x200B;

constexpr std::array<unsigned char, 256> kRunClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (std::size_t b = 0; b < classes.size(); ++b) {
    classes[b] = kByteClasses[b] == ByteClass::kWord    ? 0
                 : kByteClasses[b] == ByteClass::kWhite ? 1
                                                        : 2;
  }
  return classes;
}();
constexpr std::array<char, 256> kRunBytes = [] {
  std::array<char, 256> bytes{};
  for (std::size_t b = 0; b < bytes.size(); ++b) {
    bytes[b] = kByteClasses[b] == ByteClass::kWhite ? ' ' : static_cast<char>(b);
  }
  return bytes;
}();

// Eight bytes at a time while they are printable ASCII and line feeds, no two white bytes in
// a row (so that nothing collapses): each white byte becomes a space. Stops before the first
// group of eight that is not such; `in` and `out_size` advance alike.
void CopyPlainWords(const char* p, char* out, std::size_t in_end, std::size_t& in,
                    std::size_t& out_size, std::size_t& is_white) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x80 * kOnes;
    const auto zero_bytes = [](std::uint64_t t) { return ~(t + 0x7F * kOnes) & kHigh; };
    while (in + 8 <= in_end) {
      std::uint64_t x;
      std::memcpy(&x, p + in, 8);
      const std::uint64_t low = x & ~kHigh;  // each byte below 0x80, so that nothing carries
      const std::uint64_t line_feed = zero_bytes(low ^ ('\n' * kOnes));
      const std::uint64_t space = zero_bytes(low ^ (' ' * kOnes));
      const std::uint64_t control = ~(low + 0x60 * kOnes) & kHigh & ~line_feed;
      const std::uint64_t other = (x & kHigh) | control | ((low + kOnes) & kHigh);  // 0x7F too
      const std::uint64_t white = space | line_feed;
      if ((other | (white & (white << 8)) | (is_white * 0x80 & white)) != 0) return;
      const std::uint64_t fill = (white >> 7) * 0xFF;
      x = (x & ~fill) | (' ' * kOnes & fill);
      std::memcpy(out + out_size, &x, 8);
      in += 8;
      out_size += 8;
      is_white = white >> 63;
    }
  }
}

// A byte at a time up to `in_end` or the first byte that is neither ASCII white space nor a
// word byte, white space collapsed. Without branches on the bytes: words and spaces alternate
// too irregularly to predict.
void CopyCollapsing(const char* p, char* out, std::size_t in_end, std::size_t& in,
                    std::size_t& out_size, std::size_t& is_white) {
  for (; in < in_end; ++in) {
    const auto b = static_cast<unsigned char>(p[in]);
    const std::size_t byte_class = kRunClasses[b];
    if (byte_class > 1) break;
    out[out_size] = kRunBytes[b];
    out_size += 1 - (byte_class & is_white);  // a white byte after a white byte adds nothing
    is_white = byte_class;
  }
}

ByteClass ClassOf(char b) {
  return kByteClasses[static_cast<unsigned char>(b)];
}

}  // namespace

void LineBreaker::SetMarker(std::string_view marker, int columns) {
  const int at = std::max(0, indent_ - columns - 1);
  if (MarkerPending() && marker_columns_ + 1 > at) {
    // No room beside the markers pending (indents stopped growing): they take a line.
    lines_.Write(marker_, marker_columns_, centred_);
    ClearMarker();
  }
  const int pending = std::max(0, marker_columns_);
  marker_.append(static_cast<std::size_t>(at - pending), ' ');
  marker_ += marker;
  marker_columns_ = at + columns;
}

void LineBreaker::Text(std::string_view utf8) {
  const char* p = utf8.data();
  const char* const end = p + utf8.size();
  while (p < end) {
    switch (ClassOf(*p)) {
      case ByteClass::kWord:
        p = AppendAsciiRun(p, end);
        break;
      case ByteClass::kWhite:
        if (!glued_) space_pending_ = HasText();
        clusters_.Reset();
        ++p;
        break;
      case ByteClass::kControl:
        ++p;
        break;
      case ByteClass::kHigh:
        p = AppendCharacter(p, end);
        break;
    }
  }
}

void LineBreaker::Glued(std::string_view ascii, Glue glue) {
  if (ascii.empty()) return;
  if (glue == Glue::kSuffix) {
    const bool space = space_pending_;
    space_pending_ = false;
    // Begun as closing punctuation: no break before it.
    AppendAscii(ascii.data(), ascii.size(), BreakClass::kClosing, AsciiBreakClass(ascii.back()));
    space_pending_ = space;
    return;
  }
  if (glue == Glue::kClosing) space_pending_ = false;
  AppendAscii(ascii.data(), ascii.size(), AsciiBreakClass(ascii.front()),
              AsciiBreakClass(ascii.back()));
  glued_ = glue == Glue::kOpening;
}

void LineBreaker::BreakOpportunity() {
  if (!HasText() || space_pending_) return;
  has_break_ = true;
  break_keep_ = break_resume_ = line_.size();
  break_keep_columns_ = break_resume_columns_ = columns_;
}

void LineBreaker::EndLine() {
  if (HasText()) {
    WriteLine(line_.size(), prefix_columns_ + columns_);
  } else if (MarkerPending()) {
    lines_.Write(marker_, marker_columns_, centred_);
    ClearMarker();
  } else {
    lines_.WriteEmpty();
  }
  Reset();
}

void LineBreaker::Finish() {
  if (HasText()) WriteLine(line_.size(), prefix_columns_ + columns_);
  Reset();
}

void LineBreaker::AppendAscii(const char* p, std::size_t n, BreakClass first, BreakClass last) {
  BeginWord(first);
  // At most one column more than the line holds at a time, so that a word of any length
  // never stands whole in the line.
  for (;;) {
    const std::size_t room = static_cast<std::size_t>(available_ + 1 - columns_);
    const std::size_t k = std::min(n, room);
    line_.append(p, k);
    columns_ += static_cast<int>(k);
    p += k;
    n -= k;
    if (columns_ > available_) Overflow();
    if (n == 0) break;
  }
  previous_class_ = last;
  clusters_.Reset();
  clusters_.BreakBefore(static_cast<unsigned char>(p[-1]));
  zero_width_run_ = 0;
}

// The common case, ASCII words and white space: copied a line's room at a time, the white
// space collapsed on the way, the last space remembered as the place to break.
const char* LineBreaker::AppendAsciiRun(const char* p, const char* end) {
  BeginWord(AsciiBreakClass(*p));
  if (columns_ > available_) Overflow();
  if (const char* word_end = AppendShortWord(p, end); word_end != nullptr) return word_end;
  char last_word_byte = *p;
  bool white = false;
  for (;;) {
    const std::size_t start = line_.size();
    const std::size_t in_limit = static_cast<std::size_t>(end - p);
    const std::size_t out_limit =
        std::min(static_cast<std::size_t>(available_ + 1 - columns_), in_limit);
    line_.resize(start + out_limit);
    char* const out = line_.data() + start;
    std::size_t in = 0;
    std::size_t o = 0;
    std::size_t is_white = white ? 1 : 0;
    // o never passes in: one bound serves both (a run that collapsed white space ends a little
    // early, and the next turn goes on).
    CopyPlainWords(p, out, out_limit, in, o, is_white);
    CopyCollapsing(p, out, out_limit, in, o, is_white);
    white = is_white != 0;
    if (white) {  // a space at the end stays pending: the next word decides where it goes
      --o;
      space_pending_ = true;
    }
    if (o != 0) last_word_byte = out[o - 1];
    line_.resize(start + o);
    NoteLastSpace(start, o);
    columns_ += static_cast<int>(o);
    p += in;
    if (columns_ > available_) Overflow();
    if (p == end) break;
    if (white) {
      while (p < end && ClassOf(*p) == ByteClass::kWhite) ++p;
      if (p == end) break;
    }
    if (ClassOf(*p) != ByteClass::kWord) break;
    if (white) {
      BeginWord(AsciiBreakClass(*p));
      if (columns_ > available_) Overflow();
      white = false;
    }
  }
  previous_class_ = AsciiBreakClass(last_word_byte);
  clusters_.Reset();
  // After white space a mark begins a cluster of its own, as it does when the space comes in
  // a piece of its own.
  if (!white) clusters_.BreakBefore(static_cast<unsigned char>(last_word_byte));
  zero_width_run_ = 0;
  return p;
}

// A piece that is one short word that fits (a letter between tags, a word of a link) is
// appended at once, past the copying loop and its search for a space: what the loop would do
// for it. Null when the piece is not such a word.
const char* LineBreaker::AppendShortWord(const char* p, const char* end) {
  constexpr std::ptrdiff_t kShortWord = 16;
  const std::ptrdiff_t n = end - p;
  if (n > kShortWord || n > available_ - columns_) return nullptr;
  for (const char* q = p; q < end; ++q) {
    if (kRunClasses[static_cast<unsigned char>(*q)] != 0) return nullptr;
  }
  // A byte at a time: the line's buffer has room as a rule, and a call to append costs more
  // than the few bytes.
  for (const char* q = p; q < end; ++q) line_.push_back(*q);
  columns_ += static_cast<int>(n);
  const char last = end[-1];
  previous_class_ = AsciiBreakClass(last);
  clusters_.Reset();
  clusters_.BreakBefore(static_cast<unsigned char>(last));
  zero_width_run_ = 0;
  return end;
}

// The last space of the `length` bytes just added at `start` is the place to break.
void LineBreaker::NoteLastSpace(std::size_t start, std::size_t length) {
  const std::size_t space_at = std::string_view(line_.data() + start, length).rfind(' ');
  if (space_at == std::string_view::npos) return;
  has_break_ = true;
  break_keep_ = start + space_at;
  break_keep_columns_ = columns_ + static_cast<int>(space_at);
  break_resume_ = break_keep_ + 1;
  break_resume_columns_ = break_keep_columns_ + 1;
}

const char* LineBreaker::AppendCharacter(const char* p, const char* end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  const std::size_t length = text::Utf8CharacterLength(*bytes);
  if (length > static_cast<std::size_t>(end - p)) return end;  // cut inside a character
  const char32_t c = text::DecodeUtf8(bytes);
  if (c == kSoftHyphen || c == kZeroWidthSpace) {
    // Where a word may break, shown as nothing (a browser shows the soft hyphen only where it
    // breaks; a cut here adds none, as between ideographs).
    BreakOpportunity();
    return p + length;
  }
  const text::CharacterProperties properties = Properties(c);
  switch (properties.kind) {
    case text::CharacterKind::kDropped:
      return p + length;
    case text::CharacterKind::kSpace:
      if (!glued_) space_pending_ = HasText();
      clusters_.Reset();
      return p + length;
    case text::CharacterKind::kShown:
      break;
  }
  if (properties.columns != 0) {
    zero_width_run_ = 0;
  } else if (++zero_width_run_ > kMaxZeroWidthRun) {
    return p + length;
  }
  // A character that joins the one before (a mark) takes its class and allows no break.
  if (clusters_.BreakBefore(c)) {
    const BreakClass break_class = BreakClassOf(c);
    BeginWord(break_class);
    previous_class_ = break_class;
  } else if (!started_) {
    StartLine();
  }
  line_.append(p, length);
  columns_ += properties.columns;
  if (columns_ > available_) Overflow();
  return p + length;
}

void LineBreaker::BeginWord(BreakClass first) {
  if (!started_) StartLine();
  glued_ = false;
  if (space_pending_) {
    space_pending_ = false;
    has_break_ = true;
    break_keep_ = line_.size();
    break_keep_columns_ = columns_;
    line_ += ' ';
    ++columns_;
    break_resume_ = line_.size();
    break_resume_columns_ = columns_;
  } else if (HasText() && BreakBetween(previous_class_, first)) {
    has_break_ = true;
    break_keep_ = break_resume_ = line_.size();
    break_keep_columns_ = break_resume_columns_ = columns_;
  }
}

void LineBreaker::StartLine() {
  started_ = true;
  line_.clear();
  if (MarkerPending()) {
    line_ = marker_;
    prefix_columns_ = std::max(indent_, marker_columns_ + 1);
    line_.append(static_cast<std::size_t>(prefix_columns_ - marker_columns_), ' ');
    ClearMarker();
  } else {
    line_.append(static_cast<std::size_t>(indent_), ' ');
    prefix_columns_ = indent_;
  }
  text_begin_ = line_.size();
  available_ = std::max(1, width_ - prefix_columns_);
  columns_ = 0;
  has_break_ = false;
}

void LineBreaker::Overflow() {
  while (columns_ > available_) {
    if (has_break_ && break_keep_columns_ > 0) {
      WriteLine(break_keep_, prefix_columns_ + break_keep_columns_);
      RestartFrom(break_resume_, break_resume_columns_);
    } else {
      CutWord();
    }
  }
}

// A word longer than the line: as many whole clusters as fill width - 3 columns, then "-".
void LineBreaker::CutWord() {
  const int target = std::max(1, available_ - 3);
  std::size_t cut = text_begin_;
  int cut_columns = 0;
  if (CutsPrintableAscii(target)) {
    cut = text_begin_ + static_cast<std::size_t>(target);
    cut_columns = target;
  } else {
    CutByClusters(target, cut, cut_columns);
  }
  WriteLine(cut, prefix_columns_ + cut_columns, "-");
  RestartFrom(cut, cut_columns);
}

void LineBreaker::CutByClusters(int target, std::size_t& cut, int& cut_columns) const {
  text::ClusterBoundaries clusters;
  int columns = 0;
  for (std::size_t at = text_begin_; at < line_.size();) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line_.data() + at);
    const char32_t c = text::DecodeUtf8(bytes);
    if (clusters.BreakBefore(c) && at != text_begin_) {
      if (columns > target && cut != text_begin_) break;
      cut = at;
      cut_columns = columns;
      if (columns > target) break;  // the first cluster alone is wider than the room
    }
    columns += Properties(c).columns;
    at += text::Utf8CharacterLength(*bytes);
  }
  if (cut == text_begin_) {  // a single cluster: it stands alone
    cut = line_.size();
    cut_columns = columns_;
  }
}

// Printable ASCII is one column and one cluster a byte: when the bytes up to the cut and the
// one after it are such, the cut is `target` bytes in, as the walk by clusters finds it.
bool LineBreaker::CutsPrintableAscii(int target) const {
  const std::size_t bytes = static_cast<std::size_t>(target) + 1;
  if (line_.size() - text_begin_ < bytes) return false;
  const std::size_t seen = std::min(line_.size() - text_begin_, bytes + 1);
  const auto* p = reinterpret_cast<const unsigned char*>(line_.data() + text_begin_);
  return std::all_of(p, p + seen, [](unsigned char b) { return b >= 0x20 && b < 0x7F; });
}

void LineBreaker::RestartFrom(std::size_t offset, int columns) {
  line_.replace(0, offset, static_cast<std::size_t>(indent_), ' ');
  text_begin_ = static_cast<std::size_t>(indent_);
  prefix_columns_ = indent_;
  available_ = std::max(1, width_ - indent_);
  columns_ -= columns;
  has_break_ = false;
}

void LineBreaker::WriteLine(std::size_t bytes, int columns, std::string_view suffix) {
  lines_.Write(std::string_view(line_.data(), bytes), columns, centred_, suffix);
}

void LineBreaker::Reset() {
  started_ = false;
  line_.clear();
  text_begin_ = 0;
  columns_ = 0;
  has_break_ = false;
  space_pending_ = false;
  glued_ = false;
  previous_class_ = BreakClass::kOther;
  clusters_.Reset();
  zero_width_run_ = 0;
}

}  // namespace velmorin::readable
