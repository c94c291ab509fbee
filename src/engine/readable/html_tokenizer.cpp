#include "engine/readable/html_tokenizer.h"

#include <algorithm>

#include "engine/byte_search.h"
#include "text/utf8.h"

namespace velmorin::readable {
namespace {

// Text is handed over when this much has gathered, so that the buffer stays small; a longer
// run of the page is handed over in place.
constexpr std::size_t kTextChunk = std::size_t{64} * 1024;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsAlpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
bool IsAlphanumeric(int c) {
  return IsAlpha(c) || IsDigit(c);
}
bool IsHexDigit(int c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsWhitespace(int c) {
  return c == '\t' || c == '\n' || c == '\f' || c == ' ';
}
char ToLower(int c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}
std::uint32_t HexValue(int c) {
  if (IsDigit(c)) return static_cast<std::uint32_t>(c - '0');
  return static_cast<std::uint32_t>(ToLower(c) - 'a' + 10);
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [](char a, char b) { return ToLower(static_cast<unsigned char>(a)) == b; });
}

// Appends what fits under `bound`; the cut may fall inside a character, which
// DropCutCharacter takes away when the text is complete.
void AppendBounded(std::string& to, std::string_view bytes, std::size_t bound) {
  if (to.size() < bound) to.append(bytes.substr(0, bound - to.size()));
}

// The length of `text` without a character cut at `bound`.
std::size_t CompleteLength(std::string_view text, std::size_t bound) {
  if (text.size() < bound) return text.size();  // nothing was cut
  std::size_t lead = text.size();
  while (lead > 0 && text.size() - lead < 4) {
    --lead;
    if ((static_cast<unsigned char>(text[lead]) & 0xC0) != 0x80) break;
  }
  if (lead < text.size() &&
      lead + text::Utf8CharacterLength(static_cast<unsigned char>(text[lead])) > text.size()) {
    return lead;
  }
  return text.size();
}

void DropCutCharacter(std::string& text, std::size_t bound) {
  text.resize(CompleteLength(text, bound));
}

// `bytes` in ASCII lower case, cut at kMaxNameLength.
void AppendLowered(std::string& to, std::string_view bytes) {
  const std::size_t start = to.size();
  AppendBounded(to, bytes, kMaxNameLength);
  for (std::size_t i = start; i < to.size(); ++i) {
    if (to[i] >= 'A' && to[i] <= 'Z') to[i] = static_cast<char>(to[i] + ('a' - 'A'));
  }
}

// The bytes that end a run of a tag name, an attribute name, an unquoted attribute value.
struct StopTable {
  bool stops[256] = {};
  constexpr explicit StopTable(std::string_view bytes) {
    for (const char b : bytes) stops[static_cast<unsigned char>(b)] = true;
  }
};
constexpr StopTable kTagNameStops(std::string_view("\t\n\f \r\0/>", 8));
constexpr StopTable kAttributeNameStops(std::string_view("\t\n\f \r\0/>=", 9));
constexpr StopTable kUnquotedValueStops(std::string_view("\t\n\f \r\0&>", 8));

std::string_view View(const unsigned char* from, const unsigned char* to) {
  return {reinterpret_cast<const char*>(from), static_cast<std::size_t>(to - from)};
}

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

HtmlTokenizer::HtmlTokenizer() {
  attributes_.reserve(kMaxAttributes);
}

HtmlTokenizer::~HtmlTokenizer() = default;

void HtmlTokenizer::Feed(std::string_view utf8, TokenSink& sink) {
  sink_ = &sink;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    if (after_cr_) {
      after_cr_ = false;
      if (*p == '\n') {
        ++p;
        continue;
      }
    }
    p = ScanRun(p, end);
    if (p == end) break;
    int c = *p++;
    if (c == '\r') {
      after_cr_ = true;
      c = '\n';
    }
    Consume(c);
  }
  FlushText();
  // A tag cut by the end of the piece keeps its name and values past it.
  if (!tag_name_in_piece_.empty()) {
    tag_name_.assign(tag_name_in_piece_);
    tag_name_in_piece_ = {};
  }
  for (std::size_t i = 0; i < attribute_count_; ++i) KeepAttributeValue(attribute_texts_[i]);
}

void HtmlTokenizer::Finish(TokenSink& sink) {
  sink_ = &sink;
  Consume(kEndOfInput);
  FlushText();
  Token end_of_file;
  end_of_file.kind = TokenKind::kEndOfFile;
  sink.Take(end_of_file);
  state_ = State::kData;
  after_cr_ = false;
}

void HtmlTokenizer::SwitchTo(ContentState state, std::string_view end_tag_name) {
  switch (state) {
    case ContentState::kData:
      state_ = State::kData;
      break;
    case ContentState::kRcdata:
      state_ = State::kRcdata;
      break;
    case ContentState::kRawtext:
      state_ = State::kRawtext;
      break;
    case ContentState::kScriptData:
      state_ = State::kScriptData;
      break;
    case ContentState::kPlaintext:
      state_ = State::kPlaintext;
      break;
  }
  end_tag_name_.clear();
  for (const char b : end_tag_name.substr(0, kMaxNameLength)) {
    end_tag_name_.push_back(ToLower(static_cast<unsigned char>(b)));
  }
}

void HtmlTokenizer::AllowCdata(bool allowed) {
  cdata_allowed_ = allowed;
}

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
          q = FindFirstOf<'<', '&', '\r', '\0'>(p, end);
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
        for (; q < end && !kTagNameStops.stops[*q]; ++q) AppendToTagName(*q);
        if (q == end || (*q != '>' && *q != ' ')) return q;
        if (*q == '>') {
          EmitTag();
        } else {
          state_ = State::kBeforeAttributeName;
        }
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
        for (; q < end && !kAttributeNameStops.stops[*q]; ++q) AppendToAttributeName(*q);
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
        if (*q == '>') {
          EmitTag();
        } else {
          state_ = State::kBeforeAttributeName;
        }
        p = q + 1;
        continue;
      case State::kAfterAttributeValueQuoted:
        if (*p != '>' && *p != ' ') return p;
        if (*p == '>') {
          EmitTag();
        } else {
          state_ = State::kBeforeAttributeName;
        }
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
  BeginTag(end_tag ? TokenKind::kEndTag : TokenKind::kStartTag);
  state_ = State::kTagName;
  const unsigned char* from = q;
  bool upper = false;
  for (; q < end && !kTagNameStops.stops[*q]; ++q) upper |= *q >= 'A' && *q <= 'Z';
  if (upper || q == end || *q == '\0') {
    AppendLowered(tag_name_, View(from, q));
  } else {
    // A name of the piece in lower case already stays where it is.
    tag_name_in_piece_ = View(from, q).substr(0, kMaxNameLength);
  }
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
    BeginAttribute();
    state_ = State::kAttributeName;
    from = q;
    while (q < end && !kAttributeNameStops.stops[*q]) ++q;
    if (attribute_kept_) AppendLowered(attribute_texts_[attribute_count_].name, View(from, q));
    if (q == end || (*q != '=' && *q != '>' && !IsWhitespace(*q))) return q;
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
      AppendToAttributeValue(View(from, q), true);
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

void HtmlTokenizer::Consume(int c) {
  while (!Step(c)) {
  }
}

bool HtmlTokenizer::Step(int c) {
  switch (state_) {
    case State::kData:
    case State::kRcdata:
    case State::kRawtext:
    case State::kScriptData:
    case State::kPlaintext:
      return ContentStep(c);
    case State::kTagOpen:
    case State::kEndTagOpen:
    case State::kTagName:
    case State::kSelfClosingStartTag:
      return TagStep(c);
    case State::kBeforeAttributeName:
    case State::kAttributeName:
    case State::kAfterAttributeName:
    case State::kBeforeAttributeValue:
    case State::kAttributeValueDoubleQuoted:
    case State::kAttributeValueSingleQuoted:
    case State::kAttributeValueUnquoted:
    case State::kAfterAttributeValueQuoted:
      return AttributeStep(c);
    case State::kRcdataLessThan:
    case State::kRcdataEndTagOpen:
    case State::kRcdataEndTagName:
    case State::kRawtextLessThan:
    case State::kRawtextEndTagOpen:
    case State::kRawtextEndTagName:
    case State::kScriptDataLessThan:
    case State::kScriptDataEndTagOpen:
    case State::kScriptDataEndTagName:
    case State::kScriptDataEscapedEndTagOpen:
    case State::kScriptDataEscapedEndTagName:
      return EndTagCandidateStep(c);
    case State::kScriptDataEscapeStart:
    case State::kScriptDataEscapeStartDash:
    case State::kScriptDataEscaped:
    case State::kScriptDataEscapedDash:
    case State::kScriptDataEscapedDashDash:
    case State::kScriptDataEscapedLessThan:
    case State::kScriptDataDoubleEscapeStart:
    case State::kScriptDataDoubleEscaped:
    case State::kScriptDataDoubleEscapedDash:
    case State::kScriptDataDoubleEscapedDashDash:
    case State::kScriptDataDoubleEscapedLessThan:
    case State::kScriptDataDoubleEscapeEnd:
      return ScriptEscapeStep(c);
    case State::kBogusComment:
    case State::kCommentStart:
    case State::kCommentStartDash:
    case State::kComment:
    case State::kCommentEndDash:
    case State::kCommentEnd:
    case State::kCommentEndBang:
    case State::kDoctype:
      return CommentStep(c);
    case State::kMarkupDeclarationOpen:
      return MarkupDeclarationStep(c);
    case State::kCdataSection:
    case State::kCdataSectionBracket:
    case State::kCdataSectionEnd:
      return CdataStep(c);
    case State::kCharacterReference:
      return ReferenceStep(c);
    case State::kNamedCharacterReference:
      return NamedReferenceStep(c);
    case State::kNumericCharacterReference:
    case State::kHexadecimalReferenceStart:
    case State::kDecimalReferenceStart:
    case State::kHexadecimalReference:
    case State::kDecimalReference:
      return NumericReferenceStep(c);
  }
  return true;
}

// Text: a "<" may begin a tag (or, in RCDATA, RAWTEXT and script data, only the end tag of
// the element), "&" a reference where references are read.
bool HtmlTokenizer::ContentStep(int c) {
  if (c == kEndOfInput) return true;
  if (c == '\0') {
    // The data state hands U+0000 over as itself; the tree rules drop it.
    if (state_ == State::kData) {
      EmitByte('\0');
    } else {
      EmitReplacement();
    }
    return true;
  }
  if (c == '&' && (state_ == State::kData || state_ == State::kRcdata)) {
    BeginReference(state_);
    return true;
  }
  if (c == '<') {
    switch (state_) {
      case State::kData:
        state_ = State::kTagOpen;
        return true;
      case State::kRcdata:
        state_ = State::kRcdataLessThan;
        return true;
      case State::kRawtext:
        state_ = State::kRawtextLessThan;
        return true;
      case State::kScriptData:
        state_ = State::kScriptDataLessThan;
        return true;
      default:
        break;
    }
  }
  EmitByte(static_cast<char>(c));
  return true;
}

bool HtmlTokenizer::TagStep(int c) {
  switch (state_) {
    case State::kTagOpen:
      if (c == '!') {
        lookahead_.clear();
        state_ = State::kMarkupDeclarationOpen;
        return true;
      }
      if (c == '/') {
        state_ = State::kEndTagOpen;
        return true;
      }
      if (IsAlpha(c)) {
        BeginTag(TokenKind::kStartTag);
        state_ = State::kTagName;
        return false;
      }
      if (c == '?') {
        state_ = State::kBogusComment;
        return false;
      }
      EmitByte('<');
      state_ = State::kData;
      return false;
    case State::kEndTagOpen:
      if (IsAlpha(c)) {
        BeginTag(TokenKind::kEndTag);
        state_ = State::kTagName;
        return false;
      }
      if (c == '>') {
        state_ = State::kData;
        return true;
      }
      if (c == kEndOfInput) {
        EmitText("</");
        state_ = State::kData;
        return false;
      }
      state_ = State::kBogusComment;
      return false;
    case State::kTagName:
      if (IsWhitespace(c)) {
        state_ = State::kBeforeAttributeName;
      } else if (c == '/') {
        state_ = State::kSelfClosingStartTag;
      } else if (c == '>') {
        EmitTag();
      } else if (c == kEndOfInput) {
        state_ = State::kData;  // a tag cut by the end of the page is dropped
      } else {
        AppendToTagName(c);
      }
      return true;
    case State::kSelfClosingStartTag:
      if (c == '>') {
        self_closing_ = true;
        EmitTag();
        return true;
      }
      if (c == kEndOfInput) {
        state_ = State::kData;
        return true;
      }
      state_ = State::kBeforeAttributeName;
      return false;
    default:
      return true;
  }
}

bool HtmlTokenizer::AttributeStep(int c) {
  const bool ends_tag = c == '>';
  if (c == kEndOfInput && state_ != State::kBeforeAttributeName &&
      state_ != State::kAttributeName && state_ != State::kBeforeAttributeValue) {
    state_ = State::kData;  // a tag cut by the end of the page is dropped
    return true;
  }
  switch (state_) {
    case State::kBeforeAttributeName:
      if (IsWhitespace(c)) return true;
      if (c == '/' || ends_tag || c == kEndOfInput) {
        state_ = State::kAfterAttributeName;
        return false;
      }
      BeginAttribute();
      state_ = State::kAttributeName;
      if (c != '=') return false;
      // A name may begin with "=" (only there).
      if (attribute_kept_) attribute_texts_[attribute_count_].name = "=";
      return true;
    case State::kAttributeName:
      if (IsWhitespace(c) || c == '/' || ends_tag || c == kEndOfInput) {
        EndAttributeName();
        state_ = State::kAfterAttributeName;
        return false;
      }
      if (c == '=') {
        EndAttributeName();
        state_ = State::kBeforeAttributeValue;
        return true;
      }
      AppendToAttributeName(c);
      return true;
    case State::kAfterAttributeName:
      if (IsWhitespace(c)) return true;
      if (c == '/') {
        state_ = State::kSelfClosingStartTag;
      } else if (c == '=') {
        state_ = State::kBeforeAttributeValue;
      } else if (ends_tag) {
        EmitTag();
      } else {
        BeginAttribute();
        state_ = State::kAttributeName;
        return false;
      }
      return true;
    case State::kBeforeAttributeValue:
      if (IsWhitespace(c)) return true;
      if (c == '"') {
        state_ = State::kAttributeValueDoubleQuoted;
      } else if (c == '\'') {
        state_ = State::kAttributeValueSingleQuoted;
      } else if (ends_tag) {
        EmitTag();
      } else {
        state_ = State::kAttributeValueUnquoted;
        return false;
      }
      return true;
    case State::kAttributeValueDoubleQuoted:
    case State::kAttributeValueSingleQuoted:
    case State::kAttributeValueUnquoted:
      return AttributeValueStep(c);
    case State::kAfterAttributeValueQuoted:
      if (IsWhitespace(c)) {
        state_ = State::kBeforeAttributeName;
      } else if (c == '/') {
        state_ = State::kSelfClosingStartTag;
      } else if (ends_tag) {
        EmitTag();
      } else {
        state_ = State::kBeforeAttributeName;
        return false;
      }
      return true;
    default:
      return true;
  }
}

bool HtmlTokenizer::AttributeValueStep(int c) {
  const char quote = state_ == State::kAttributeValueDoubleQuoted   ? '"'
                     : state_ == State::kAttributeValueSingleQuoted ? '\''
                                                                    : '\0';
  if (quote == '\0' && (IsWhitespace(c) || c == '>')) {
    if (c == '>') {
      EmitTag();
    } else {
      state_ = State::kBeforeAttributeName;
    }
    return true;
  }
  if (quote != '\0' && c == quote) {
    state_ = State::kAfterAttributeValueQuoted;
  } else if (c == '&') {
    BeginReference(state_);
  } else if (c == '\0') {
    AppendToAttributeValue(kReplacement);
  } else {
    const char b = static_cast<char>(c);
    AppendToAttributeValue(std::string_view(&b, 1));
  }
  return true;
}

HtmlTokenizer::CandidateStates HtmlTokenizer::CandidateStatesOf(State state) {
  switch (state) {
    case State::kRcdataLessThan:
    case State::kRcdataEndTagOpen:
    case State::kRcdataEndTagName:
      return {State::kRcdata, State::kRcdataEndTagOpen, State::kRcdataEndTagName};
    case State::kRawtextLessThan:
    case State::kRawtextEndTagOpen:
    case State::kRawtextEndTagName:
      return {State::kRawtext, State::kRawtextEndTagOpen, State::kRawtextEndTagName};
    case State::kScriptDataEscapedEndTagOpen:
    case State::kScriptDataEscapedEndTagName:
      return {State::kScriptDataEscaped, State::kScriptDataEscapedEndTagOpen,
              State::kScriptDataEscapedEndTagName};
    default:
      return {State::kScriptData, State::kScriptDataEndTagOpen, State::kScriptDataEndTagName};
  }
}

// "</" and a name in RCDATA, RAWTEXT or script data: an end tag only if it is the element's
// own, else text. The name is compared as it comes, so it is held no longer than that one.
bool HtmlTokenizer::EndTagCandidateStep(int c) {
  const CandidateStates states = CandidateStatesOf(state_);
  if (state_ == states.open) {
    if (IsAlpha(c)) {
      state_ = states.name;
      return false;
    }
    EmitText("</");
    state_ = states.text;
    return false;
  }
  if (state_ == states.name) {
    const bool appropriate = EqualsIgnoringCase(candidate_, end_tag_name_);
    if (appropriate && (IsWhitespace(c) || c == '/' || c == '>')) {
      BeginTag(TokenKind::kEndTag);
      tag_name_ = end_tag_name_;
      if (c == '>') {
        EmitTag();
      } else {
        state_ = c == '/' ? State::kSelfClosingStartTag : State::kBeforeAttributeName;
      }
      return true;
    }
    if (IsAlpha(c) && candidate_.size() < end_tag_name_.size()) {
      candidate_.push_back(static_cast<char>(c));
      return true;
    }
    EmitText("</");
    EmitText(candidate_);
    state_ = states.text;
    return false;
  }
  // The "<" of a candidate.
  if (c == '/') {
    candidate_.clear();
    state_ = states.open;
    return true;
  }
  if (state_ == State::kScriptDataLessThan && c == '!') {
    EmitText("<!");
    state_ = State::kScriptDataEscapeStart;
    return true;
  }
  EmitByte('<');
  state_ = states.text;
  return false;
}

// Script data after "<!--": a "<script" inside it escapes once more, so that its "</script>"
// does not end the element.
bool HtmlTokenizer::ScriptEscapeStep(int c) {
  const auto emit = [this, c](State next) {
    if (c == '\0') {
      EmitReplacement();
    } else {
      EmitByte(static_cast<char>(c));
    }
    state_ = next;
    return true;
  };
  const bool ends_name = IsWhitespace(c) || c == '/' || c == '>';
  switch (state_) {
    case State::kScriptDataEscapeStart:
    case State::kScriptDataEscapeStartDash:
      if (c != '-') {
        state_ = State::kScriptData;
        return false;
      }
      return emit(state_ == State::kScriptDataEscapeStart ? State::kScriptDataEscapeStartDash
                                                          : State::kScriptDataEscapedDashDash);
    case State::kScriptDataEscaped:
    case State::kScriptDataEscapedDash:
    case State::kScriptDataEscapedDashDash:
      if (c == kEndOfInput) return true;
      if (c == '<') {
        state_ = State::kScriptDataEscapedLessThan;
        return true;
      }
      if (c == '-') {
        return emit(state_ == State::kScriptDataEscaped ? State::kScriptDataEscapedDash
                                                        : State::kScriptDataEscapedDashDash);
      }
      if (c == '>' && state_ == State::kScriptDataEscapedDashDash) return emit(State::kScriptData);
      return emit(State::kScriptDataEscaped);
    case State::kScriptDataEscapedLessThan:
      if (c == '/') {
        candidate_.clear();
        state_ = State::kScriptDataEscapedEndTagOpen;
        return true;
      }
      EmitByte('<');
      candidate_.clear();
      state_ = IsAlpha(c) ? State::kScriptDataDoubleEscapeStart : State::kScriptDataEscaped;
      return false;
    case State::kScriptDataDoubleEscapeStart:
    case State::kScriptDataDoubleEscapeEnd: {
      const bool start = state_ == State::kScriptDataDoubleEscapeStart;
      const State outside = start ? State::kScriptDataEscaped : State::kScriptDataDoubleEscaped;
      const State inside = start ? State::kScriptDataDoubleEscaped : State::kScriptDataEscaped;
      if (ends_name) return emit(EqualsIgnoringCase(candidate_, "script") ? inside : outside);
      if (IsAlpha(c)) {
        if (candidate_.size() <= 6) candidate_.push_back(static_cast<char>(c));
        return emit(state_);
      }
      state_ = outside;
      return false;
    }
    case State::kScriptDataDoubleEscaped:
    case State::kScriptDataDoubleEscapedDash:
    case State::kScriptDataDoubleEscapedDashDash:
      if (c == kEndOfInput) return true;
      if (c == '<') return emit(State::kScriptDataDoubleEscapedLessThan);
      if (c == '-') {
        return emit(state_ == State::kScriptDataDoubleEscaped
                        ? State::kScriptDataDoubleEscapedDash
                        : State::kScriptDataDoubleEscapedDashDash);
      }
      if (c == '>' && state_ == State::kScriptDataDoubleEscapedDashDash) {
        return emit(State::kScriptData);
      }
      return emit(State::kScriptDataDoubleEscaped);
    case State::kScriptDataDoubleEscapedLessThan:
      if (c == '/') {
        candidate_.clear();
        return emit(State::kScriptDataDoubleEscapeEnd);
      }
      state_ = State::kScriptDataDoubleEscaped;
      return false;
    default:
      return true;
  }
}

// Comments and DOCTYPEs: what they hold is not handed over, so only the states that decide
// where they end are kept ("<!-->", "<!--->", "-->", "--!>").
bool HtmlTokenizer::CommentStep(int c) {
  const auto emit = [this](TokenKind kind) {
    EmitMarkup(kind);
    return true;
  };
  if (c == kEndOfInput)
    return emit(state_ == State::kDoctype ? TokenKind::kDoctype : TokenKind::kComment);
  const auto go = [this](State next, bool again) {
    state_ = next;
    return !again;
  };
  switch (state_) {
    case State::kBogusComment:
      return c == '>' ? emit(TokenKind::kComment) : true;
    case State::kDoctype:
      return c == '>' ? emit(TokenKind::kDoctype) : true;
    case State::kCommentStart:
      if (c == '-') return go(State::kCommentStartDash, false);
      return c == '>' ? emit(TokenKind::kComment) : go(State::kComment, true);
    case State::kCommentStartDash:
      if (c == '-') return go(State::kCommentEnd, false);
      return c == '>' ? emit(TokenKind::kComment) : go(State::kComment, true);
    case State::kComment:
      return c == '-' ? go(State::kCommentEndDash, false) : true;
    case State::kCommentEndDash:
      return c == '-' ? go(State::kCommentEnd, false) : go(State::kComment, true);
    case State::kCommentEnd:
      if (c == '>') return emit(TokenKind::kComment);
      if (c == '!') return go(State::kCommentEndBang, false);
      return c == '-' ? true : go(State::kComment, true);
    case State::kCommentEndBang:
      if (c == '>') return emit(TokenKind::kComment);
      return c == '-' ? go(State::kCommentEndDash, false) : go(State::kComment, true);
    default:
      return true;
  }
}

// After "<!": "--", "DOCTYPE" in any case, or "[CDATA[" where CDATA is allowed; anything
// else begins a bogus comment. The bytes read ahead hold no ">", so the bogus comment need
// not read them again.
bool HtmlTokenizer::MarkupDeclarationStep(int c) {
  static constexpr std::string_view kComment = "--", kDoctype = "doctype", kCdata = "[CDATA[";
  if (c != kEndOfInput) lookahead_.push_back(static_cast<char>(c));
  const std::string_view read = lookahead_;
  const std::string_view doctype = kDoctype.substr(0, std::min(read.size(), kDoctype.size()));
  const bool comment = kComment.starts_with(read);
  const bool is_doctype = EqualsIgnoringCase(read, doctype) && read.size() <= kDoctype.size();
  const bool cdata = kCdata.starts_with(read);
  if (c != kEndOfInput && (comment || is_doctype || cdata)) {
    if (read == kComment) state_ = State::kCommentStart;
    if (read.size() == kDoctype.size() && is_doctype) state_ = State::kDoctype;
    if (read == kCdata) state_ = cdata_allowed_ ? State::kCdataSection : State::kBogusComment;
    return true;
  }
  if (c != kEndOfInput) lookahead_.pop_back();
  state_ = State::kBogusComment;
  return false;
}

bool HtmlTokenizer::CdataStep(int c) {
  if (c == kEndOfInput && state_ == State::kCdataSection) return true;
  switch (state_) {
    case State::kCdataSection:
      if (c == ']') {
        state_ = State::kCdataSectionBracket;
      } else if (c == '\0') {
        EmitReplacement();  // as the tree rules would make it in foreign content
      } else {
        EmitByte(static_cast<char>(c));
      }
      return true;
    case State::kCdataSectionBracket:
      if (c == ']') {
        state_ = State::kCdataSectionEnd;
        return true;
      }
      EmitByte(']');
      state_ = State::kCdataSection;
      return false;
    case State::kCdataSectionEnd:
      if (c == ']') {
        EmitByte(']');
        return true;
      }
      if (c == '>') {
        state_ = State::kData;
        return true;
      }
      EmitText("]]");
      state_ = State::kCdataSection;
      return false;
    default:
      return true;
  }
}

// After "&".
bool HtmlTokenizer::ReferenceStep(int c) {
  if (IsAlphanumeric(c)) {
    reference_.clear();
    matcher_.Reset();
    state_ = State::kNamedCharacterReference;
    return false;
  }
  if (c == '#') {
    reference_ = "#";
    number_ = 0;
    state_ = State::kNumericCharacterReference;
    return true;
  }
  AppendReferenceText("&");
  state_ = return_state_;
  return false;
}

// The longest name of the table, read byte by byte; the bytes read past it are text again.
bool HtmlTokenizer::NamedReferenceStep(int c) {
  if (c != kEndOfInput && matcher_.Take(static_cast<unsigned char>(c))) {
    reference_.push_back(static_cast<char>(c));
    return true;
  }
  const text::NamedReference* const found = matcher_.Longest();
  state_ = return_state_;
  if (found == nullptr) {
    AppendReferenceText("&");
    AppendReferenceText(reference_);
    return false;
  }
  const std::size_t length = found->name.size();
  const int next = reference_.size() > length ? static_cast<unsigned char>(reference_[length]) : c;
  // In an attribute value a name without ";" followed by "=" or a letter or digit is kept as
  // written, as old pages' URLs ("?a=1&copy=2") need.
  const bool in_attribute = return_state_ == State::kAttributeValueDoubleQuoted ||
                            return_state_ == State::kAttributeValueSingleQuoted ||
                            return_state_ == State::kAttributeValueUnquoted;
  if (in_attribute && !found->name.ends_with(';') && (next == '=' || IsAlphanumeric(next))) {
    AppendReferenceText("&");
    AppendReferenceText(reference_);
    return false;
  }
  AppendReferenceCharacter(found->first);
  if (found->second != 0) AppendReferenceCharacter(found->second);
  // The bytes past the name are letters and digits: text in every state a reference returns to.
  AppendReferenceText(std::string_view(reference_).substr(length));
  return false;
}

bool HtmlTokenizer::NumericReferenceStep(int c) {
  switch (state_) {
    case State::kNumericCharacterReference:
      if (c == 'x' || c == 'X') {
        reference_.push_back(static_cast<char>(c));
        state_ = State::kHexadecimalReferenceStart;
        return true;
      }
      state_ = State::kDecimalReferenceStart;
      return false;
    case State::kHexadecimalReferenceStart:
    case State::kDecimalReferenceStart: {
      const bool hexadecimal = state_ == State::kHexadecimalReferenceStart;
      if (hexadecimal ? IsHexDigit(c) : IsDigit(c)) {
        state_ = hexadecimal ? State::kHexadecimalReference : State::kDecimalReference;
        return false;
      }
      AppendReferenceText("&");
      AppendReferenceText(reference_);
      state_ = return_state_;
      return false;
    }
    case State::kHexadecimalReference:
    case State::kDecimalReference: {
      const bool hexadecimal = state_ == State::kHexadecimalReference;
      if (hexadecimal ? IsHexDigit(c) : IsDigit(c)) {
        // Past any character the value stays where it is, so that it cannot wrap round.
        const std::uint32_t digit = hexadecimal ? HexValue(c) : static_cast<std::uint32_t>(c - '0');
        number_ = std::min(number_ * (hexadecimal ? 16 : 10) + digit, text::kBeyondUnicode);
        return true;
      }
      AppendReferenceCharacter(text::NumericReferenceCharacter(number_));
      state_ = return_state_;
      return c == ';';
    }
    default:
      return true;
  }
}

void HtmlTokenizer::BeginTag(TokenKind kind) {
  tag_kind_ = kind;
  tag_name_.clear();
  tag_name_in_piece_ = {};
  self_closing_ = false;
  attribute_count_ = 0;
  attribute_kept_ = false;
}

void HtmlTokenizer::AppendToTagName(int c) {
  if (c == '\0') {
    AppendBounded(tag_name_, kReplacement, kMaxNameLength);
  } else if (tag_name_.size() < kMaxNameLength) {
    tag_name_.push_back(ToLower(c));
  }
}

void HtmlTokenizer::AppendToAttributeName(int c) {
  if (!attribute_kept_) return;
  std::string& name = attribute_texts_[attribute_count_].name;
  if (c == '\0') {
    AppendBounded(name, kReplacement, kMaxNameLength);
  } else if (name.size() < kMaxNameLength) {
    name.push_back(ToLower(c));
  }
}

void HtmlTokenizer::BeginAttribute() {
  attribute_kept_ = attribute_count_ < kMaxAttributes;
  if (!attribute_kept_) return;
  attribute_texts_[attribute_count_].name.clear();
  attribute_texts_[attribute_count_].value.clear();
  attribute_texts_[attribute_count_].in_piece = {};
}

// An attribute whose name the tag has already is dropped, its value with it.
void HtmlTokenizer::EndAttributeName() {
  if (!attribute_kept_) return;
  std::string& name = attribute_texts_[attribute_count_].name;
  DropCutCharacter(name, kMaxNameLength);
  for (std::size_t i = 0; i < attribute_count_; ++i) {
    if (attribute_texts_[i].name == name) {
      attribute_kept_ = false;
      return;
    }
  }
  ++attribute_count_;
}

void HtmlTokenizer::AppendToAttributeValue(std::string_view bytes, bool of_piece) {
  if (!attribute_kept_ || attribute_count_ == 0 || bytes.empty()) return;
  AttributeText& attribute = attribute_texts_[attribute_count_ - 1];
  // A value of the piece alone stays where it is, as text does.
  if (of_piece && attribute.value.empty()) {
    if (attribute.in_piece.empty()) {
      attribute.in_piece = bytes.substr(0, kMaxAttributeLength);
      return;
    }
    if (attribute.in_piece.data() + attribute.in_piece.size() == bytes.data()) {
      attribute.in_piece =
          std::string_view(attribute.in_piece.data(),
                           std::min(attribute.in_piece.size() + bytes.size(), kMaxAttributeLength));
      return;
    }
  }
  KeepAttributeValue(attribute);
  AppendBounded(attribute.value, bytes, kMaxAttributeLength);
}

void HtmlTokenizer::KeepAttributeValue(AttributeText& attribute) {
  if (attribute.in_piece.empty()) return;
  attribute.value.assign(attribute.in_piece);
  attribute.in_piece = {};
}

void HtmlTokenizer::EmitTag() {
  state_ = State::kData;
  FlushText();
  const std::string_view name =
      tag_name_in_piece_.empty() ? std::string_view(tag_name_) : tag_name_in_piece_;
  attributes_.clear();
  if (tag_kind_ == TokenKind::kStartTag) {
    for (std::size_t i = 0; i < attribute_count_; ++i) {
      const AttributeText& attribute = attribute_texts_[i];
      const std::string_view value =
          attribute.in_piece.empty() ? std::string_view(attribute.value) : attribute.in_piece;
      attributes_.push_back(
          {attribute.name, value.substr(0, CompleteLength(value, kMaxAttributeLength))});
    }
  }
  Token token;
  token.kind = tag_kind_;
  token.name = name.substr(0, CompleteLength(name, kMaxNameLength));
  token.attributes = attributes_;
  token.self_closing = self_closing_;
  sink_->Take(token);
  attribute_count_ = 0;
  attribute_kept_ = false;
}

void HtmlTokenizer::EmitMarkup(TokenKind kind) {
  state_ = State::kData;
  FlushText();
  Token token;
  token.kind = kind;
  sink_->Take(token);
}

void HtmlTokenizer::BeginReference(State return_state) {
  return_state_ = return_state;
  state_ = State::kCharacterReference;
}

void HtmlTokenizer::AppendReferenceText(std::string_view bytes) {
  if (return_state_ == State::kData || return_state_ == State::kRcdata) {
    EmitText(bytes);
  } else {
    AppendToAttributeValue(bytes);
  }
}

void HtmlTokenizer::AppendReferenceCharacter(char32_t c) {
  char utf8[4];
  std::size_t length = 0;
  if (c < 0x80) {
    utf8[length++] = static_cast<char>(c);
  } else if (c < 0x800) {
    utf8[length++] = static_cast<char>(0xC0 | (c >> 6));
    utf8[length++] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    utf8[length++] = static_cast<char>(0xE0 | (c >> 12));
    utf8[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8[length++] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8[length++] = static_cast<char>(0xF0 | (c >> 18));
    utf8[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    utf8[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8[length++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  AppendReferenceText(std::string_view(utf8, length));
}

void HtmlTokenizer::EmitPieceText(std::string_view utf8) {
  if (utf8.empty()) return;
  if (!text_.empty()) {
    EmitText(utf8);
    return;
  }
  // Text of the piece alone is handed over in place, not copied.
  if (pending_.empty()) {
    pending_ = utf8;
  } else if (pending_.data() + pending_.size() == utf8.data()) {
    pending_ = std::string_view(pending_.data(), pending_.size() + utf8.size());
  } else {
    EmitText(utf8);
  }
}

void HtmlTokenizer::EmitText(std::string_view utf8) {
  if (!pending_.empty()) {
    text_.assign(pending_);
    pending_ = {};
  }
  if (text_.size() + utf8.size() > kTextChunk) {
    FlushText();
    if (utf8.size() >= kTextChunk) {
      Token token;
      token.text = utf8;
      sink_->Take(token);
      return;
    }
  }
  text_.append(utf8);
}

void HtmlTokenizer::EmitReplacement() {
  EmitText(kReplacement);
}

void HtmlTokenizer::FlushText() {
  if (text_.empty() && pending_.empty()) return;
  Token token;
  token.text = pending_.empty() ? std::string_view(text_) : pending_;
  sink_->Take(token);
  text_.clear();
  pending_ = {};
}

}  // namespace velmorin::readable
