#pragma once

#include <cstdint>
#include <string_view>

#include "engine/readable/formatting_elements.h"
#include "engine/readable/html_tags.h"
#include "engine/readable/html_token.h"
#include "engine/readable/open_elements.h"
#include "engine/readable/shown_content.h"

namespace velmorin::readable {

// The insertion modes of tree construction, and the state they share, over a stream of tokens.
// TreeRules is its face; the modes are split over tree_builder*.cpp by the part of the page
// they read (before the body, the body, tables and selects, SVG and MathML).
class TreeBuilder {
 public:
  TreeBuilder(TokenizerControl& tokenizer, ShownContentSink& shown);
  void Take(const Token& token);

 private:
  enum class Mode : unsigned char {
    kInitial,
    kBeforeHtml,
    kBeforeHead,
    kInHead,
    kAfterHead,
    kInBody,
    kText,
    kInTable,
    kInTableText,
    kInCaption,
    kInColumnGroup,
    kInTableBody,
    kInRow,
    kInCell,
    kInSelect,
    kInSelectInTable,
    kAfterBody,
    kInFrameset,
    kAfterAfterBody,
  };

  // A token as the rules see it: the tag's name looked up once.
  struct Tok {
    const Token& token;
    Tag tag;
    bool IsStart(Tag t) const { return token.kind == TokenKind::kStartTag && tag == t; }
    bool IsEnd(Tag t) const { return token.kind == TokenKind::kEndTag && tag == t; }
  };

  void TakeWithNuls(const Token& token);
  void Dispatch(const Tok& tok);
  bool UsesForeignRules(const Tok& tok) const;
  void Process(Mode mode, const Tok& tok);
  void Finish();

  // Before the body (tree_builder.cpp).
  void Initial(const Tok& tok);
  void BeforeHtml(const Tok& tok);
  void BeforeHead(const Tok& tok);
  void InHead(const Tok& tok);
  // The first base element with an href gives the page's base address to the layout.
  void TellBaseAddress(const Token& token);
  void AfterHead(const Tok& tok);
  void InText(const Tok& tok);
  void AfterBody(const Tok& tok);
  void AfterAfterBody(const Tok& tok);
  void InFrameset(const Tok& tok);
  // The characters after leading white space; true when there are some, to be read on.
  static std::string_view AfterWhiteSpace(std::string_view text);
  void Reprocess(Mode mode, const Tok& tok, std::string_view rest);
  void InsertHtml();
  void InsertHeadOrBody(Tag tag, std::string_view name, std::span<const Attribute> attributes);
  // An element whose content the tokenizer reads as text (title, style, script, textarea...).
  void StartText(const Tok& tok, ContentState state, bool shown);

  // The body (tree_builder_body.cpp).
  void InBody(const Tok& tok);
  void BodyText(std::string_view text);
  void BodyStartTag(const Tok& tok);
  void BodyEndTag(const Tok& tok);
  void BodyBlockStart(const Tok& tok);
  void BodyListItemStart(const Tok& tok);
  void BodyFormattingStart(const Tok& tok);
  void BodyBlockEnd(const Tok& tok);
  void BodyOtherEnd(const Tok& tok);
  void AdoptionAgency(const Tok& tok);
  // Runs one pass; false when the "any other end tag" rule applies instead.
  bool AdoptOnce(Tag tag, bool& done);

  // Tables and selects (tree_builder_table.cpp).
  void InTable(const Tok& tok);
  void InTableText(const Tok& tok);
  void InCaption(const Tok& tok);
  void InColumnGroup(const Tok& tok);
  void InTableBody(const Tok& tok);
  void InRow(const Tok& tok);
  void InCell(const Tok& tok);
  void InSelect(const Tok& tok);
  void InSelectInTable(const Tok& tok);
  void ClearToTableContext();
  void ClearToTableBodyContext();
  void ClearToRowContext();
  void CloseCell();
  // True when the tag (td, th or tr in a cell) was read by the rows' quick path.
  bool NextCellOrRow(const Tok& tok);
  void InsertImplied(Tag tag);
  void ResetMode();

  // SVG and MathML (tree_builder_foreign.cpp).
  void InForeign(const Tok& tok);
  void BreakOut(const Tok& tok);
  void InsertForeign(const Tok& tok, Namespace ns);
  const OpenNode* AdjustedCurrent() const;

  // Shared steps.
  bool Insert(const Tok& tok, bool leaf = false);
  bool InsertLeaf(const Tok& tok) { return Insert(tok, true); }
  bool ShownElement(const Tok& tok) const;
  void ClosePInButtonScope();
  void GenerateImpliedEndTags(Tag except = Tag::kUnknown);
  void GenerateAllImpliedEndTags();
  void PopUntilHeading();
  void SwitchTokenizer(ContentState state, std::string_view name);
  void UpdateCdata();

  TokenizerControl& tokenizer_;
  ShownContentSink& shown_;
  OpenElements open_;
  FormattingElements formatting_;
  Mode mode_ = Mode::kInitial;
  Mode original_mode_ = Mode::kInitial;  // where the text and table text modes return to
  bool head_seen_ = false;
  bool base_told_ = false;
  bool frameset_ok_ = true;
  bool quirks_ = true;
  bool form_open_ = false;     // the form element pointer, as a flag
  bool foster_ = false;        // foster parenting, while a table's stray content is read
  bool skip_newline_ = false;  // a newline right after pre, listing or textarea is dropped
  bool title_seen_ = false;
  bool text_pushed_ = false;          // the text mode's element is on the stack
  bool table_text_fostered_ = false;  // the table's stray text has more than white space
  bool table_space_pending_ = false;
  bool cdata_allowed_ = false;
  bool finished_ = false;
  int templates_ = 0;
};

}  // namespace velmorin::readable
