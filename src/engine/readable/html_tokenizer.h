#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readable/html_token.h"
#include "text/character_references.h"

namespace velmorin::readable {

// The HTML Standard's tokenizer over the decoded page, fed in pieces of any size: the same
// tokens whatever the cuts. Memory stays bounded whatever the input (see the bounds in
// html_token.h); text is handed over in runs as it is read, never gathered whole.
class HtmlTokenizer final : public TokenizerControl {
 public:
  HtmlTokenizer();
  ~HtmlTokenizer() override;
  HtmlTokenizer(const HtmlTokenizer&) = delete;
  HtmlTokenizer& operator=(const HtmlTokenizer&) = delete;

  // `utf8` is valid UTF-8 cut between characters (as text::TextDecoder hands it over).
  void Feed(std::string_view utf8, TokenSink& sink);
  // The end of the page: what is pending is emitted as the Standard's end-of-file rules say,
  // then kEndOfFile.
  void Finish(TokenSink& sink);

  void SwitchTo(ContentState state, std::string_view end_tag_name) override;
  void AllowCdata(bool allowed) override;

 private:
  enum class State : unsigned char {
    kData,
    kRcdata,
    kRawtext,
    kScriptData,
    kPlaintext,
    kTagOpen,
    kEndTagOpen,
    kTagName,
    kRcdataLessThan,
    kRcdataEndTagOpen,
    kRcdataEndTagName,
    kRawtextLessThan,
    kRawtextEndTagOpen,
    kRawtextEndTagName,
    kScriptDataLessThan,
    kScriptDataEndTagOpen,
    kScriptDataEndTagName,
    kScriptDataEscapeStart,
    kScriptDataEscapeStartDash,
    kScriptDataEscaped,
    kScriptDataEscapedDash,
    kScriptDataEscapedDashDash,
    kScriptDataEscapedLessThan,
    kScriptDataEscapedEndTagOpen,
    kScriptDataEscapedEndTagName,
    kScriptDataDoubleEscapeStart,
    kScriptDataDoubleEscaped,
    kScriptDataDoubleEscapedDash,
    kScriptDataDoubleEscapedDashDash,
    kScriptDataDoubleEscapedLessThan,
    kScriptDataDoubleEscapeEnd,
    kBeforeAttributeName,
    kAttributeName,
    kAfterAttributeName,
    kBeforeAttributeValue,
    kAttributeValueDoubleQuoted,
    kAttributeValueSingleQuoted,
    kAttributeValueUnquoted,
    kAfterAttributeValueQuoted,
    kSelfClosingStartTag,
    kBogusComment,
    kMarkupDeclarationOpen,
    kCommentStart,
    kCommentStartDash,
    kComment,
    kCommentEndDash,
    kCommentEnd,
    kCommentEndBang,
    kDoctype,
    kCdataSection,
    kCdataSectionBracket,
    kCdataSectionEnd,
    kCharacterReference,
    kNamedCharacterReference,
    kNumericCharacterReference,
    kHexadecimalReferenceStart,
    kDecimalReferenceStart,
    kHexadecimalReference,
    kDecimalReference,
  };

  // An input character: a byte of the page (CR already made LF) or kEndOfInput.
  static constexpr int kEndOfInput = -1;

  struct AttributeText {
    std::string name;
    std::string value;
    std::string_view name_in_piece;  // the name while it is a run of the piece being fed
    std::string_view in_piece;       // the value while it is a run of the piece being fed
    std::string_view Name() const { return name_in_piece.empty() ? name : name_in_piece; }
  };

  // The three states of "</" and a name in RCDATA, RAWTEXT or script data.
  struct CandidateStates {
    State text;
    State open;
    State name;
  };
  static CandidateStates CandidateStatesOf(State state);

  const unsigned char* ScanRun(const unsigned char* p, const unsigned char* end);
  const unsigned char* ScanTag(const unsigned char* p, const unsigned char* end);
  const unsigned char* ScanAttributes(const unsigned char* q, const unsigned char* end);
  const unsigned char* ScanReference(const unsigned char* amp, const unsigned char* end);
  void Consume(int c);
  // Each returns false when `c` is to be read again in the state it switched to.
  bool Step(int c);
  bool ContentStep(int c);
  bool TagStep(int c);
  bool AttributeStep(int c);
  bool AttributeValueStep(int c);
  bool EndTagCandidateStep(int c);
  bool ScriptEscapeStep(int c);
  bool CommentStep(int c);
  bool MarkupDeclarationStep(int c);
  bool CdataStep(int c);
  bool ReferenceStep(int c);
  bool NamedReferenceStep(int c);
  bool NumericReferenceStep(int c);

  void BeginTag(TokenKind kind);
  void AppendToTagName(int c);
  void BeginAttribute();
  void AppendToAttributeName(int c);
  void EndAttributeName();
  // `of_piece`: the bytes are a run of the piece being fed.
  void AppendToAttributeValue(std::string_view bytes, bool of_piece = false);
  static void KeepAttributeValue(AttributeText& attribute);
  // Copies the name and value of an attribute out of the piece being fed, before it goes.
  static void KeepAttribute(AttributeText& attribute);
  void EmitTag();
  // After a tag's name or an attribute, at a `>` or a space (the fast path's two ends).
  void EndTagOrGoOnToAttributes(unsigned char b) {
    if (b == '>') {
      EmitTag();
    } else {
      state_ = State::kBeforeAttributeName;
    }
  }
  void EmitMarkup(TokenKind kind);
  void BeginReference(State return_state);
  // Text of a reference (as written, or what it stands for): to the attribute value or the
  // text the reference is in.
  void AppendReferenceText(std::string_view bytes);
  void AppendReferenceCharacter(char32_t c);

  // Text of the piece being fed (handed over in place), or text of any other place (copied).
  void EmitPieceText(std::string_view utf8);
  void EmitText(std::string_view utf8);
  void EmitByte(char b) { EmitText(std::string_view(&b, 1)); }
  void EmitReplacement();
  void FlushText();

  TokenSink* sink_ = nullptr;
  State state_ = State::kData;
  State return_state_ = State::kData;  // of a character reference
  bool after_cr_ = false;              // a CR was read: an LF right after it is dropped
  bool cdata_allowed_ = false;

  // Characters not yet handed over: a run of the piece being fed, or else gathered in text_.
  std::string_view pending_;
  std::string text_;

  TokenKind tag_kind_ = TokenKind::kStartTag;
  std::string tag_name_;
  std::string_view tag_name_in_piece_;  // the name, when it is a run of the piece being fed
  bool self_closing_ = false;
  std::array<AttributeText, kMaxAttributes> attribute_texts_;
  std::size_t attribute_count_ = 0;  // kept so far
  // The attribute being read is kept (its name in attribute_texts_[attribute_count_], then,
  // counted, its value in attribute_texts_[attribute_count_ - 1]) unless it is past the bound
  // or a duplicate.
  bool attribute_kept_ = false;
  std::array<Attribute, kMaxAttributes> attributes_;  // the views handed over with a start tag

  std::string end_tag_name_;  // of the last SwitchTo: the appropriate end tag
  std::string
      candidate_;  // after "</" in RCDATA, RAWTEXT, script data; after "<" in escaped script
  std::string lookahead_;  // after "<!"

  text::NamedReferenceMatcher matcher_;
  std::string reference_;  // the name read after "&", or "#", "#x" of a numeric one
  std::uint32_t number_ = 0;
};

}  // namespace velmorin::readable
