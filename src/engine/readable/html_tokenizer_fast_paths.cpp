#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/byte_search.h"
#include "engine/readable/html_bytes.h"
#include "engine/readable/html_tokenizer.h"

// The tokenizer's fast paths: the runs of text, values and names, the common forms of tags
// and whole references, read at once in the piece; anything else is left to the states.
namespace velmorin::readable {

using namespace html_bytes;

namespace {

// The names of the table that end with ";", found by their whole text: a flat hash table of
// their indexes, built once.
class WholeNames {
 public:
  WholeNames() {
    const std::span<const text::NamedReference> names = text::NamedReferences();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!names[i].name.ends_with(';')) continue;
      std::size_t slot = Hash(names[i].name);
      while (slots_[slot] != 0) slot = (slot + 1) % kSlots;
      slots_[slot] = static_cast<std::uint16_t>(i + 1);
    }
  }
  const text::NamedReference* Find(std::string_view name) const {
    const std::span<const text::NamedReference> names = text::NamedReferences();
    for (std::size_t slot = Hash(name); slots_[slot] != 0; slot = (slot + 1) % kSlots) {
      const text::NamedReference& candidate = names[slots_[slot] - 1u];
      if (candidate.name == name) return &candidate;
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kSlots = 8192;  // a power of two, over three times the names
  static std::size_t Hash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char b : name) hash = (hash ^ static_cast<unsigned char>(b)) * 16777619u;
    return hash % kSlots;
  }
  std::uint16_t slots_[kSlots] = {};
};

const text::NamedReference* FindWholeName(std::string_view name) {
  static const WholeNames kNames;
  return kNames.Find(name);
}

}  // namespace

// The runs in which only a few bytes mean something (text, attribute values, names,
// comments) and the common shapes of tags and references, taken at once. Returns where the
// byte-by-byte states take over: at a byte that needs them, or at the end.
const unsigned char* HtmlTokenizer::ScanRun(const unsigned char* p, const unsigned char* end) {
  using engine::FindFirstOf;
  while (p < end) {
    const unsigned char* q = p;
    switch (state_) {
      case State::kData:
        // Text and tags in turn, without a way round the states while they take their
        // common forms.
        for (;;) {
          // Between tags text is often none or a letter or two: those are looked at
          // before the search is set up.
          if (p == end || kTextStops.stops[*p]) {
            q = p;
          } else if (p + 1 == end || kTextStops.stops[p[1]]) {
            q = p + 1;
          } else {
            q = FindFirstOf<'<', '&', '\r', '\0'>(p + 2, end);
          }
          EmitPieceText(View(p, q));
          if (q == end || (*q != '<' && *q != '&')) return q;
          if (*q == '&') {
            if ((p = ScanReference(q, end)) == q) return q;
            continue;
          }
          state_ = State::kTagOpen;
          p = ScanTag(q + 1, end);
          if (state_ != State::kData) break;
        }
        continue;
      case State::kRcdata:
        q = FindFirstOf<'<', '&', '\r', '\0'>(p, end);
        EmitPieceText(View(p, q));
        if (q != end && *q == '&' && (p = ScanReference(q, end)) != q) continue;
        return q;
      case State::kRawtext:
      case State::kScriptData:
        q = FindFirstOf<'<', '\r', '\0'>(p, end);
        EmitPieceText(View(p, q));
        return q;
      case State::kPlaintext:
        q = FindFirstOf<'\r', '\0'>(p, end);
        EmitPieceText(View(p, q));
        return q;
      case State::kScriptDataEscaped:
      case State::kScriptDataDoubleEscaped:
        q = FindFirstOf<'-', '<', '\r', '\0'>(p, end);
        EmitPieceText(View(p, q));
        return q;
      case State::kCdataSection:
        q = FindFirstOf<']', '\r', '\0'>(p, end);
        EmitPieceText(View(p, q));
        return q;
      case State::kTagOpen:
        q = ScanTag(p, end);
        if (q == p && state_ == State::kTagOpen) return p;
        p = q;
        continue;
      case State::kTagName:
        while (q < end && !kTagNameStops.stops[*q]) ++q;
        AppendLowered(tag_name_, View(p, q));
        if (q == end || (*q != '>' && *q != ' ')) return q;
        EndTagOrGoOnToAttributes(*q);
        p = q + 1;
        continue;
      case State::kBeforeAttributeName:
        while (q < end && *q == ' ') ++q;
        if (q == end || *q == '>' || kAttributeNameStops.stops[*q]) {
          if (q == end || *q != '>') return q;
          EmitTag();
          p = q + 1;
          continue;
        }
        BeginAttribute();
        state_ = State::kAttributeName;
        p = q;
        continue;
      case State::kAttributeName:
        while (q < end && !kAttributeNameStops.stops[*q]) ++q;
        if (attribute_kept_) AppendLowered(attribute_texts_[attribute_count_].name, View(p, q));
        if (q == end || (*q != '=' && *q != '>' && *q != ' ')) return q;
        EndAttributeName();
        if (*q == '>') {
          EmitTag();
        } else {
          state_ = *q == '=' ? State::kBeforeAttributeValue : State::kAfterAttributeName;
        }
        p = q + 1;
        continue;
      case State::kBeforeAttributeValue:
        if (*p == '"' || *p == '\'') {
          state_ =
              *p == '"' ? State::kAttributeValueDoubleQuoted : State::kAttributeValueSingleQuoted;
          ++p;
          continue;
        }
        if (kUnquotedValueStops.stops[*p]) return p;
        state_ = State::kAttributeValueUnquoted;
        continue;
      case State::kAttributeValueDoubleQuoted:
      case State::kAttributeValueSingleQuoted:
        q = state_ == State::kAttributeValueDoubleQuoted
                ? FindFirstOf<'"', '&', '\r', '\0'>(p, end)
                : FindFirstOf<'\'', '&', '\r', '\0'>(p, end);
        AppendToAttributeValue(View(p, q), true);
        if (q != end && (*q == '"' || *q == '\'')) {
          state_ = State::kAfterAttributeValueQuoted;
          p = q + 1;
          continue;
        }
        if (q != end && *q == '&' && (p = ScanReference(q, end)) != q) continue;
        return q;
      case State::kAttributeValueUnquoted:
        while (q < end && !kUnquotedValueStops.stops[*q]) ++q;
        AppendToAttributeValue(View(p, q), true);
        if (q == end || (*q != '>' && *q != ' ')) return q;
        EndTagOrGoOnToAttributes(*q);
        p = q + 1;
        continue;
      case State::kAfterAttributeValueQuoted:
        if (*p != '>' && *p != ' ') return p;
        EndTagOrGoOnToAttributes(*p);
        ++p;
        continue;
      // What a comment holds is not handed over: only where it ends matters.
      case State::kComment:
        return FindFirstOf<'-'>(p, end);
      case State::kBogusComment:
      case State::kDoctype:
        return FindFirstOf<'>'>(p, end);
      default:
        return p;
    }
  }
  return p;
}

// A tag in its common forms, from the byte after its "<": a name, attributes quoted,
// unquoted or without a value, white space between them, ">" or "/>". Returns the byte after
// the tag, or where it takes another form (state_ then the state that reads on there).
const unsigned char* HtmlTokenizer::ScanTag(const unsigned char* p, const unsigned char* end) {
  using engine::FindFirstOf;
  if (p == end) return p;
  const unsigned char* q = p;
  const bool end_tag = *q == '/';
  if (end_tag) ++q;
  if (q == end || !IsAlpha(*q)) return p;
  // As BeginTag, but the name's buffer is cleared only where the name goes there.
  tag_kind_ = end_tag ? TokenKind::kEndTag : TokenKind::kStartTag;
  self_closing_ = false;
  attribute_count_ = 0;
  attribute_kept_ = false;
  state_ = State::kTagName;
  const unsigned char* from = q;
  unsigned char upper = 0;
  for (; q < end; ++q) {
    const unsigned char kind = kTagNameBytes.kinds[*q];
    if (kind == kNameStop) break;
    upper |= kind;
  }
  if (upper != 0 || q == end || *q == '\0') {
    tag_name_.clear();
    tag_name_in_piece_ = {};
    AppendLowered(tag_name_, View(from, q));
  } else {
    // A name of the piece in lower case already stays where it is.
    tag_name_in_piece_ = View(from, q).substr(0, kMaxNameLength);
  }
  if (q != end && *q == '>') {
    EmitTag();
    return q + 1;
  }
  return ScanAttributes(q, end);
}

// The rest of a tag in its common forms, from the byte after its name: kept apart from the
// name, so that a tag without attributes takes only the little that it needs.
const unsigned char* HtmlTokenizer::ScanAttributes(const unsigned char* q,
                                                   const unsigned char* end) {
  using engine::FindFirstOf;
  const unsigned char* from = q;
  unsigned char upper = 0;
  for (;;) {
    // After the name or a value: the tag ends, or white space comes before an attribute.
    if (q == end) return q;
    if (*q == '>' || (*q == '/' && end - q > 1 && q[1] == '>')) {
      self_closing_ = *q == '/';
      EmitTag();
      return q + (self_closing_ ? 2 : 1);
    }
    if (!IsWhitespace(*q)) return q;
    while (++q < end && IsWhitespace(*q)) {
    }
    state_ = State::kBeforeAttributeName;
    if (q == end || kAttributeNameStops.stops[*q]) {
      if (q == end || (*q != '>' && *q != '/')) return q;
      continue;  // the end of the tag, as after the name
    }
    // As BeginAttribute, AppendToAttributeName and EndAttributeName, on the whole name.
    state_ = State::kAttributeName;
    AttributeText* const attribute =
        attribute_count_ < kMaxAttributes ? &attribute_texts_[attribute_count_] : nullptr;
    attribute_kept_ = attribute != nullptr;
    from = q;
    upper = 0;
    for (; q < end; ++q) {
      const unsigned char kind = kAttributeNameBytes.kinds[*q];
      if (kind == kNameStop) break;
      upper |= kind;
    }
    const bool whole = q != end && (*q == '=' || *q == '>' || IsWhitespace(*q));
    if (attribute != nullptr) {
      attribute->value.clear();
      attribute->in_piece = {};
      if (whole && upper == 0 && View(from, q).size() < kMaxNameLength) {
        // A whole name in lower case stays where it is, as the tag's name does.
        attribute->name_in_piece = View(from, q);
      } else {
        attribute->name.clear();
        attribute->name_in_piece = {};
        AppendLowered(attribute->name, View(from, q));
      }
    }
    if (!whole) return q;
    EndAttributeName();
    if (*q != '=') {
      if (*q == '>') continue;
      state_ = State::kAfterAttributeName;
      return q + 1;
    }
    state_ = State::kBeforeAttributeValue;
    if (++q == end) return q;
    if (*q == '"' || *q == '\'') {
      const unsigned char quote = *q;
      state_ =
          quote == '"' ? State::kAttributeValueDoubleQuoted : State::kAttributeValueSingleQuoted;
      from = ++q;
      q = quote == '"' ? FindFirstOf<'"', '&', '\r', '\0'>(q, end)
                       : FindFirstOf<'\'', '&', '\r', '\0'>(q, end);
      // The value's first run, as AppendToAttributeValue keeps it.
      if (attribute_kept_) attribute->in_piece = View(from, q).substr(0, kMaxAttributeLength);
      if (q == end || *q != quote) return q;
      state_ = State::kAfterAttributeValueQuoted;
      ++q;
      continue;
    }
    if (kUnquotedValueStops.stops[*q]) return q;
    state_ = State::kAttributeValueUnquoted;
    from = q;
    while (q < end && !kUnquotedValueStops.stops[*q]) ++q;
    AppendToAttributeValue(View(from, q), true);
  }
}

// A reference written whole in the piece and ended by ";" ("&ouml;", "&#246;", "&#xF6;"),
// decoded at once: a name with its ";" is the longest one can be. Returns the byte after it,
// or `amp` where the reference states must read it byte by byte.
const unsigned char* HtmlTokenizer::ScanReference(const unsigned char* amp,
                                                  const unsigned char* end) {
  constexpr std::ptrdiff_t kLongest = 40;  // longer than any name or useful number
  const unsigned char* q = amp + 1;
  const unsigned char* const limit = end - amp > kLongest ? amp + kLongest : end;
  return_state_ = state_;
  if (q < limit && *q == '#') {
    const bool hexadecimal = q + 1 < limit && (q[1] == 'x' || q[1] == 'X');
    q += hexadecimal ? 2 : 1;
    const unsigned char* const digits = q;
    std::uint32_t value = 0;
    for (; q < limit && (hexadecimal ? IsHexDigit(*q) : IsDigit(*q)); ++q) {
      const std::uint32_t digit = hexadecimal ? HexValue(*q) : static_cast<std::uint32_t>(*q - '0');
      value = std::min(value * (hexadecimal ? 16 : 10) + digit, text::kBeyondUnicode);
    }
    if (q == digits || q == limit || *q != ';') return amp;
    AppendReferenceCharacter(text::NumericReferenceCharacter(value));
    return q + 1;
  }
  while (q < limit && IsAlphanumeric(*q)) ++q;
  if (q == limit || *q != ';') return amp;
  const text::NamedReference* const found = FindWholeName(View(amp + 1, q + 1));
  if (found == nullptr) return amp;
  AppendReferenceCharacter(found->first);
  if (found->second != 0) AppendReferenceCharacter(found->second);
  return q + 1;
}

}  // namespace velmorin::readable
