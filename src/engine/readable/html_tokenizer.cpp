/*
 * Turns a page, fed in pieces, into start tags, end tags, text runs and an end-of-file token, each
 * handed to the sink's Take. Feed takes what it can in runs through ScanRun and puts the bytes
 * left over through Consume and Step, which pass them to the handler of the current state. Names,
 * values and text stay views into the piece while they are one unbroken run, and are copied once
 * other bytes join them or the piece ends. Calls from inside Take may change the state, so
 * emitters set state_ before they call the sink.
 */
#include "engine/readable/html_tokenizer.h"

#include <algorithm>

#include "engine/readable/html_bytes.h"

namespace velmorin::readable {

using namespace html_bytes;

namespace {

// Text is handed over when this much has gathered, so that the buffer stays small; a longer
// run of the page is handed over in place.
constexpr std::size_t kTextChunk = std::size_t{64} * 1024;

}  // namespace

HtmlTokenizer::HtmlTokenizer() = default;

HtmlTokenizer::~HtmlTokenizer() = default;

// Nothing may still point into `utf8` on return: text is flushed, and the name and values of an
// unfinished tag are copied. The sink is stored again at each call, so it may differ between
// pieces.
void HtmlTokenizer::Feed(std::string_view utf8, TokenSink& sink) {
  sink_ = &sink;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    // The flag outlives the piece, so "a\r" followed by a piece "\nb" still gives a single LF.
    if (after_cr_) {
      after_cr_ = false;
      if (*p == '\n') {
        ++p;
        continue;
      }
    }
    p = ScanRun(p, end);
    // The run may reach the end of the piece, and then there is no byte left to read.
    if (p == end) break;
    int c = *p++;
    // Becomes LF at once, without waiting for the next byte, which may be in a later piece.
    if (c == '\r') {
      after_cr_ = true;
      c = '\n';
    }
    Consume(c);
  }
  FlushText();
  // A tag cut by the end of the piece keeps its name and values past it.
  if (!tag_name_in_piece_.empty()) {
    // Once copied, the view has to be emptied: EmitTag prefers it when it is not empty, and would
    // pass over bytes added to tag_name_ later.
    tag_name_.assign(tag_name_in_piece_);
    tag_name_in_piece_ = {};
  }
  // Covers counted attributes only; EmitTag zeroes the count, so between tags there is nothing to
  // copy.
  for (std::size_t i = 0; i < attribute_count_; ++i) KeepAttribute(attribute_texts_[i]);
}

// The end of input goes through the states like a character, so that each can emit what it holds
// back. state_ is reset only after the sink has taken kEndOfFile, so a switch made during that
// call does not last.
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

// Works from inside Take because EmitTag has already gone back to kData, so the state chosen here
// is the one the next byte meets.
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
  // Lower case and the length bound match how tag names are gathered.
  for (const char b : end_tag_name.substr(0, kMaxNameLength)) {
    end_tag_name_.push_back(ToLower(static_cast<unsigned char>(b)));
  }
}

void HtmlTokenizer::AllowCdata(bool allowed) {
  cdata_allowed_ = allowed;
}

// A step that returns false must have changed the state, or the same character would be read
// forever.
void HtmlTokenizer::Consume(int c) {
  while (!Step(c)) {
  }
}

// There is no default case, so a compiler that warns of unhandled enumerators can point out a new
// State missing here.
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

void HtmlTokenizer::BeginTag(TokenKind kind) {
  tag_kind_ = kind;
  tag_name_.clear();
  tag_name_in_piece_ = {};
  self_closing_ = false;
  attribute_count_ = 0;
  attribute_kept_ = false;
}

// The bound counts bytes, so a long name may stop inside a character; EmitTag trims it.
void HtmlTokenizer::AppendToTagName(int c) {
  if (c == '\0') {
    AppendBounded(tag_name_, kReplacement, kMaxNameLength);
  } else if (tag_name_.size() < kMaxNameLength) {
    tag_name_.push_back(ToLower(c));
  }
}

// Writes to the slot just past the counted attributes; attribute_kept_ guards the index when all
// the slots are taken.
void HtmlTokenizer::AppendToAttributeName(int c) {
  if (!attribute_kept_) return;
  std::string& name = attribute_texts_[attribute_count_].name;
  if (c == '\0') {
    AppendBounded(name, kReplacement, kMaxNameLength);
  } else if (name.size() < kMaxNameLength) {
    name.push_back(ToLower(c));
  }
}

// With 64 attributes counted, the next is marked as not kept and the append methods ignore it.
// Slots are reused from tag to tag, so old text and views are cleared here.
void HtmlTokenizer::BeginAttribute() {
  attribute_kept_ = attribute_count_ < kMaxAttributes;
  if (!attribute_kept_) return;
  attribute_texts_[attribute_count_].name.clear();
  attribute_texts_[attribute_count_].value.clear();
  attribute_texts_[attribute_count_].name_in_piece = {};
  attribute_texts_[attribute_count_].in_piece = {};
}

// An attribute whose name the tag has already is dropped, its value with it.
void HtmlTokenizer::EndAttributeName() {
  if (!attribute_kept_) return;
  AttributeText& attribute = attribute_texts_[attribute_count_];
  // A name in place is shorter than the bound: only a copied one may be cut.
  if (attribute.name_in_piece.empty()) DropCutCharacter(attribute.name, kMaxNameLength);
  const std::string_view name = attribute.Name();
  for (std::size_t i = 0; i < attribute_count_; ++i) {
    if (attribute_texts_[i].Name() == name) {
      // For `id=1 id=2` the count stays 1, and the value still goes to slot attribute_count_ - 1,
      // the first id. Without this flag that value would become "12".
      attribute_kept_ = false;
      return;
    }
  }
  ++attribute_count_;
}

// The value is either a view into the piece or owned bytes. For `a&amp;b`, "a" starts as a view,
// the decoded "&" forces a copy, and "b" is then appended to the copy.
void HtmlTokenizer::AppendToAttributeValue(std::string_view bytes, bool of_piece) {
  if (!attribute_kept_ || attribute_count_ == 0 || bytes.empty()) return;
  AttributeText& attribute = attribute_texts_[attribute_count_ - 1];
  // A value of the piece alone stays where it is, as text does.
  if (of_piece && attribute.value.empty()) {
    if (attribute.in_piece.empty()) {
      attribute.in_piece = bytes.substr(0, kMaxAttributeLength);
      return;
    }
    // Only a run that directly follows the view can extend it. A view already cut at the bound
    // fails this test if bytes were left out, and the bounded append below then adds nothing.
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

void HtmlTokenizer::KeepAttribute(AttributeText& attribute) {
  if (!attribute.name_in_piece.empty()) {
    attribute.name.assign(attribute.name_in_piece);
    attribute.name_in_piece = {};
  }
  KeepAttributeValue(attribute);
}

void HtmlTokenizer::KeepAttributeValue(AttributeText& attribute) {
  // An empty view means that the value is already owned or has no bytes; assigning it would wipe
  // what was gathered.
  if (attribute.in_piece.empty()) return;
  attribute.value.assign(attribute.in_piece);
  attribute.in_piece = {};
}

void HtmlTokenizer::EmitTag() {
  // Has to come before Take, where the sink may call SwitchTo; set afterwards, it would undo that
  // choice.
  state_ = State::kData;
  // Text read before the tag must reach the sink before it.
  FlushText();
  const std::string_view name =
      tag_name_in_piece_.empty() ? std::string_view(tag_name_) : tag_name_in_piece_;
  // An end tag's attributes are read but not handed over.
  const std::size_t count = tag_kind_ == TokenKind::kStartTag ? attribute_count_ : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const AttributeText& attribute = attribute_texts_[i];
    const std::string_view value =
        attribute.in_piece.empty() ? std::string_view(attribute.value) : attribute.in_piece;
    attributes_[i] = {attribute.Name(),
                      value.substr(0, CompleteLength(value, kMaxAttributeLength))};
  }
  Token token;
  token.kind = tag_kind_;
  // A name shorter than the bound was never cut, so only one that reached it needs trimming to
  // whole characters.
  token.name =
      name.size() < kMaxNameLength ? name : name.substr(0, CompleteLength(name, kMaxNameLength));
  token.attributes = std::span<const Attribute>(attributes_.data(), count);
  token.self_closing = self_closing_;
  sink_->Take(token);
  // Reset after Take, since the token's views point into these slots until then.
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

// Any return state other than data and RCDATA is taken to be an attribute value. The bytes are
// passed as not of the piece, so they are copied: a decoded character lives only in a local buffer
// of AppendReferenceCharacter.
void HtmlTokenizer::AppendReferenceText(std::string_view bytes) {
  if (return_state_ == State::kData || return_state_ == State::kRcdata) {
    EmitText(bytes);
  } else {
    AppendToAttributeValue(bytes);
  }
}

// Encodes `c` as UTF-8 with no range check, which is left to the caller. U+20AC takes the
// three-byte branch and gives E2 82 AC.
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
  // Once text is gathered in text_, later runs must join it there to keep their order; pending_
  // and text_ are not filled together.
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
  // The pending run came first, so it is copied ahead of the new bytes. text_ is empty at this
  // point, so assigning loses nothing.
  if (!pending_.empty()) {
    text_.assign(pending_);
    pending_ = {};
  }
  // With 65,000 bytes gathered, 1,000 more would pass 65,536, so the 65,000 go out first and the
  // 1,000 start a new chunk.
  if (text_.size() + utf8.size() > kTextChunk) {
    FlushText();
    // A run this long skips the buffer. What was gathered has just been flushed, so the order
    // holds.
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
  // Keeps empty text tokens from reaching the sink.
  if (text_.empty() && pending_.empty()) return;
  Token token;
  token.text = pending_.empty() ? std::string_view(text_) : pending_;
  // A run of the piece ends at the first U+0000: every search for the end of text stops there.
  token.without_nul = !pending_.empty();
  sink_->Take(token);
  // Cleared only after Take, because the token's text is a view of one of these two.
  text_.clear();
  pending_ = {};
}

}  // namespace velmorin::readable
