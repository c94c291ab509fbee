/*
 * Takes HTML one byte at a time, for the places where ScanRun stops and leaves the reading to the
 * states. Each step gets a byte or kEndOfInput, looks at state_, emits or holds back what it can
 * settle, and sets the next state. It returns true when the byte is used up, and false when the
 * same byte must be read again in the state just set. What may still turn out to be plain text
 * waits in candidate_ or reference_ and is given back as text if it does. A reference may
 * interrupt text or an attribute value, and return_state_ says where reading goes on after it.
 */
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/readable/html_bytes.h"
#include "engine/readable/html_tokenizer.h"
#include "text/character_references.h"

// The tokenizer's states, one input character at a time.
namespace velmorin::readable {

using namespace html_bytes;

// Text: a "<" may begin a tag (or, in RCDATA, RAWTEXT and script data, only the end tag of
// the element), "&" a reference where references are read.
bool HtmlTokenizer::ContentStep(int c) {
  // The end must be taken before the cast below, which would turn it into an ordinary byte.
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
  // In the other states that come here "&" is plain text and falls through to EmitByte.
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
      // A state without a case here has no tags to find, so its "<" is emitted below as text.
      default:
        break;
    }
  }
  EmitByte(static_cast<char>(c));
  return true;
}

// Nothing here sets state_ after EmitTag, so that call has to leave it right for what follows the
// tag. The same holds for the attribute steps.
bool HtmlTokenizer::TagStep(int c) {
  switch (state_) {
    case State::kTagOpen:
      if (c == '!') {
        // MarkupDeclarationStep compares all of lookahead_ from its first byte, so bytes left from
        // an earlier "<!" would spoil the match.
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
        // The letter is read again in kTagName, which adds it to the name; BeginTag has to come
        // first, as it starts the tag that the name belongs to.
        return false;
      }
      if (c == '?') {
        state_ = State::kBogusComment;
        return false;
      }
      // No tag after all, as in "a < b" or at the end of input: the "<" held back until now
      // becomes text, and c is read again as data.
      EmitByte('<');
      state_ = State::kData;
      return false;
    case State::kEndTagOpen:
      if (IsAlpha(c)) {
        BeginTag(TokenKind::kEndTag);
        state_ = State::kTagName;
        return false;
      }
      // "</>" vanishes: neither text nor a tag is emitted for it.
      if (c == '>') {
        state_ = State::kData;
        return true;
      }
      if (c == kEndOfInput) {
        EmitText("</");
        state_ = State::kData;
        return false;
      }
      // Anything else after "</" is skipped up to the next ">", so "</ p>" is a comment and not an
      // end tag.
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
      // A "/" not followed by ">" counts for no more than white space: in "<br/ id=x>" the tag
      // goes on to its attributes and self_closing_ is not set.
      state_ = State::kBeforeAttributeName;
      return false;
    default:
      return true;
  }
}

// Reads what follows a tag's name. Each attribute runs from BeginAttribute through its name to
// EndAttributeName, and only then to a value, so each way out of kAttributeName has to call
// EndAttributeName first.
bool HtmlTokenizer::AttributeStep(int c) {
  const bool ends_tag = c == '>';
  // The three states left out pass the end on: a name must first be closed by EndAttributeName,
  // and the other two move to a state that this test covers. The tag is dropped one or two steps
  // later in each case.
  if (c == kEndOfInput && state_ != State::kBeforeAttributeName &&
      state_ != State::kAttributeName && state_ != State::kBeforeAttributeValue) {
    state_ = State::kData;  // a tag cut by the end of the page is dropped
    return true;
  }
  switch (state_) {
    case State::kBeforeAttributeName:
      if (IsWhitespace(c)) return true;
      // kAfterAttributeName already knows how to deal with these three, so they are read again
      // there. A "=" is not among them, since there it would lead to a value for which no
      // attribute was begun.
      if (c == '/' || ends_tag || c == kEndOfInput) {
        state_ = State::kAfterAttributeName;
        return false;
      }
      BeginAttribute();
      state_ = State::kAttributeName;
      // Read again in kAttributeName, "=" would end a name that is still empty. Used up here, it
      // makes "<a =x>" an attribute named "=x".
      if (c != '=') return false;
      // A name may begin with "=" (only there).
      if (attribute_kept_) attribute_texts_[attribute_count_].name = "=";
      return true;
    case State::kAttributeName:
      // The byte is read again after the name is closed, so that "<input disabled>" ends its tag
      // in kAfterAttributeName and "a = b" still finds its "=" there.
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
        // White space came after the last name and no "=" did, so that attribute stays without a
        // value and c begins the next one, as "b" does in "<p a b>".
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
        // A ">" straight after "=" ends the tag with nothing added to the value, as in "<a
        // href=>".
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
        // Attributes may follow a closing quote without white space: in a="1"b="2" the "b" is read
        // again as the start of a name.
        state_ = State::kBeforeAttributeName;
        return false;
      }
      return true;
    default:
      return true;
  }
}

// Reads one byte of a value in any of its three forms. AttributeStep has already dealt with the
// end of input, so c is a real byte here and the cast below loses nothing.
bool HtmlTokenizer::AttributeValueStep(int c) {
  const char quote = state_ == State::kAttributeValueDoubleQuoted   ? '"'
                     : state_ == State::kAttributeValueSingleQuoted ? '\''
                                                                    : '\0';
  // Only white space and ">" end an unquoted value. A "/" belongs to it, so "<a href=/x/>" has the
  // value "/x/" and is not self-closing.
  if (quote == '\0' && (IsWhitespace(c) || c == '>')) {
    if (c == '>') {
      EmitTag();
    } else {
      state_ = State::kBeforeAttributeName;
    }
    return true;
  }
  // '\0' stands for "no quote", and c may be U+0000 itself. Without the first test such a byte
  // would close an unquoted value instead of being replaced.
  if (quote != '\0' && c == quote) {
    state_ = State::kAfterAttributeValueQuoted;
  } else if (c == '&') {
    BeginReference(state_);
  } else if (c == '\0') {
    AppendToAttributeValue(kReplacement);
  } else {
    // The view is of a local that is gone after this step. The fast paths pass true along with
    // views of the piece; this call must not.
    const char b = static_cast<char>(c);
    AppendToAttributeValue(std::string_view(&b, 1));
  }
  return true;
}

// Gives the text state to fall back to, the state after "</" and the state in the name, so that
// one step can serve four kinds of text. The "<" of escaped script data is missing here because
// ScriptEscapeStep reads it itself and enters at the "</" state.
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
    // The comparison comes before c is added, so it sees the whole name when the byte after it
    // arrives. For "title", the ">" of "</TITLE>" finds five letters held and a match.
    const bool appropriate = EqualsIgnoringCase(candidate_, end_tag_name_);
    if (appropriate && (IsWhitespace(c) || c == '/' || c == '>')) {
      BeginTag(TokenKind::kEndTag);
      // Takes the element's own name rather than the letters as written, which candidate_ holds in
      // their original case.
      tag_name_ = end_tag_name_;
      if (c == '>') {
        EmitTag();
      } else {
        state_ = c == '/' ? State::kSelfClosingStartTag : State::kBeforeAttributeName;
      }
      return true;
    }
    // One letter more than the element's name has can no longer match. For "title", the "s" of
    // "</titles>" is not stored: "</title" goes out as text and the "s" is read again after it.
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
  // Only plain script data can begin an escape; in RCDATA and RAWTEXT "<!" is text like any other.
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
  // Nearly all of this is still the script's text, so a byte is emitted as it comes while the
  // state moves on. Only a "<" or "</" that may begin the real end tag is held back.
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
      // The two dashes of "<!--" also count as the two before a ">", so "<!-->" goes straight back
      // to plain script data.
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
      // The "<" is text whatever follows. candidate_ is emptied because the next state collects a
      // name in it, to be compared with "script".
      EmitByte('<');
      candidate_.clear();
      state_ = IsAlpha(c) ? State::kScriptDataDoubleEscapeStart : State::kScriptDataEscaped;
      return false;
    case State::kScriptDataDoubleEscapeStart:
    case State::kScriptDataDoubleEscapeEnd: {
      // Both states read a name and differ only in direction. In "<!--<script></script></script>"
      // the first name leads into the double escape, the second back to the single one, and only
      // the last "</script>" can end the element.
      const bool start = state_ == State::kScriptDataDoubleEscapeStart;
      const State outside = start ? State::kScriptDataEscaped : State::kScriptDataDoubleEscaped;
      const State inside = start ? State::kScriptDataDoubleEscaped : State::kScriptDataEscaped;
      if (ends_name) return emit(EqualsIgnoringCase(candidate_, "script") ? inside : outside);
      if (IsAlpha(c)) {
        // Holding up to seven letters is enough to tell "script", which has six, from anything
        // longer: "scripts" is kept whole and does not match. The letters beyond are emitted but
        // not stored.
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
      // Emitted at once, unlike the "<" of the single escape, because no end tag can begin here.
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
  // An unfinished comment or DOCTYPE is still handed over at the end, unlike an unfinished tag,
  // which is dropped.
  if (c == kEndOfInput)
    return emit(state_ == State::kDoctype ? TokenKind::kDoctype : TokenKind::kComment);
  // `again` asks for c to be read once more in the next state, so it is the opposite of what the
  // step returns.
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
      // More dashes keep the end open: "--->" closes a comment as "-->" does. Any other byte makes
      // the dashes part of the comment.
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
  // c is added first, so that the tests below are on everything since "<!", and is taken off again
  // if nothing matches.
  if (c != kEndOfInput) lookahead_.push_back(static_cast<char>(c));
  const std::string_view read = lookahead_;
  // Cut to the length read so far, so that a beginning matches too: after "DOC" the comparison is
  // with "doc". With more than seven bytes read the whole word is used.
  const std::string_view doctype = kDoctype.substr(0, std::min(read.size(), kDoctype.size()));
  const bool comment = kComment.starts_with(read);
  const bool is_doctype = EqualsIgnoringCase(read, doctype) && read.size() <= kDoctype.size();
  const bool cdata = kCdata.starts_with(read);
  // The three begin with different bytes, so at most one can still match. Until it is complete
  // state_ stays as it is and the next byte comes back here.
  if (c != kEndOfInput && (comment || is_doctype || cdata)) {
    if (read == kComment) state_ = State::kCommentStart;
    if (read.size() == kDoctype.size() && is_doctype) state_ = State::kDoctype;
    if (read == kCdata) state_ = cdata_allowed_ ? State::kCdataSection : State::kBogusComment;
    return true;
  }
  // The byte that broke the match may be the ">" that ends the bogus comment, as in "<!>", so it
  // must be read again there.
  if (c != kEndOfInput) lookahead_.pop_back();
  state_ = State::kBogusComment;
  return false;
}

bool HtmlTokenizer::CdataStep(int c) {
  // Only kCdataSection can finish here. After "]" or "]]" the brackets held back must first go out
  // as text, and the end is then read again in that state.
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
        // Of three brackets the first is text and the last two may still close the section: "]]]>"
        // gives one "]" and ends.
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
    // reference_ holds what follows the "&", never the "&" itself, which is why it is put back
    // separately wherever a reference fails. It and the matcher start empty because c is read
    // again as the name's first byte.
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
  // c did not continue any name, and it is left unread in every case below. What was held may be
  // longer than the longest name found: "&notit" holds "noti" while the name is "not".
  const text::NamedReference* const found = matcher_.Longest();
  state_ = return_state_;
  if (found == nullptr) {
    AppendReferenceText("&");
    AppendReferenceText(reference_);
    return false;
  }
  const std::size_t length = found->name.size();
  // The byte right after the name is in reference_ if the matcher read past it, and otherwise it
  // is c. For "&notit" it is the held "i"; for "&copy=2" it is the "=" in c.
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
      // c is not used up: it is the first digit, or the byte that shows there is none.
      state_ = State::kDecimalReferenceStart;
      return false;
    case State::kHexadecimalReferenceStart:
    case State::kDecimalReferenceStart: {
      const bool hexadecimal = state_ == State::kHexadecimalReferenceStart;
      if (hexadecimal ? IsHexDigit(c) : IsDigit(c)) {
        state_ = hexadecimal ? State::kHexadecimalReference : State::kDecimalReference;
        return false;
      }
      // No digit came, so "&#" or "&#x" is text as written and c follows it in the state returned
      // to.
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
        // For "&#65;" the value goes from 0 to 6 and then to 6 * 10 + 5 = 65.
        number_ = std::min(number_ * (hexadecimal ? 16 : 10) + digit, text::kBeyondUnicode);
        return true;
      }
      AppendReferenceCharacter(text::NumericReferenceCharacter(number_));
      state_ = return_state_;
      // A ";" belongs to the reference and is used up. Without one the reference counts all the
      // same, and c is read again as what follows.
      return c == ';';
    }
    default:
      return true;
  }
}

}  // namespace velmorin::readable
