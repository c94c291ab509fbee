/*
 * Builds the page from a stream of tokens on a stack of open elements, without keeping a tree.
 * Take gives each token to the rules of the current mode; a mode that cannot use it opens or
 * closes what is implied and passes it on through Reprocess, so one token may cross several modes.
 * Elements read as text borrow kText and return to original_mode_ at their end. StartText and
 * UpdateCdata change how the tokenizer reads on, so a token must be taken before the next one is
 * read.
 */
#include "engine/readable/tree_builder.h"

namespace velmorin::readable {
namespace {

// The five characters HTML counts as white space. Vertical tab is not among them, so std::isspace
// would not do in its place.
bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace

TreeBuilder::TreeBuilder(TokenizerControl& tokenizer, ShownContentSink& shown)
    : tokenizer_(tokenizer), shown_(shown), open_(shown) {}

// Entry point for one token, called again by itself for the pieces of a split text. After Finish
// the stack is empty and the sink has been told the end, so later tokens are dropped.
void TreeBuilder::Take(const Token& token) {
  if (finished_) {
    return;
  }
  const bool tag = token.kind == TokenKind::kStartTag || token.kind == TokenKind::kEndTag;
  // The newline counts only if it is the very next character: any tag, comment or other token ends
  // the wait, while an empty piece of text leaves it pending. "\nabc" after pre is taken again as
  // "abc", and a lone "\n" leaves nothing to take.
  if (skip_newline_) {
    if (token.kind != TokenKind::kCharacters) {
      skip_newline_ = false;
    } else if (!token.text.empty()) {
      skip_newline_ = false;
      if (token.text.front() == '\n') {
        Token rest = token;
        rest.text.remove_prefix(1);
        if (!rest.text.empty()) {
          Take(rest);
        }
        return;
      }
    }
  }
  // Text with a U+0000 is cut up first, so the modes see it either without one or as a single
  // U+0000. The flag without_nul spares the search.
  if (token.kind == TokenKind::kCharacters && !token.without_nul &&
      token.text.find('\0') != std::string_view::npos) {
    TakeWithNuls(token);
    return;
  }
  const Tok tok{token, tag ? TagNamed(token.name) : Tag::kUnknown};
  // Most tokens come with an HTML element current, where the foreign rules never apply: in the
  // body (or a cell's text, which the body's rules read) straight to the body's rules, elsewhere
  // to the mode's.
  if (token.kind == TokenKind::kEndOfFile || open_.Empty() ||
      open_.Current().ns != Namespace::kHtml) {
    Dispatch(tok);
  } else if (mode_ == Mode::kInBody ||
             (mode_ == Mode::kInCell && token.kind == TokenKind::kCharacters)) {
    InBody(tok);
  } else {
    Process(mode_, tok);
  }
  // Runs after the rules, since only then is it known which element is current for the text that
  // follows.
  UpdateCdata();
}

// U+0000 comes from the tokenizer in the data state only. The body's rules drop it, SVG and
// MathML show U+FFFD for it; before the body it still opens the body, as other text does.
void TreeBuilder::TakeWithNuls(const Token& token) {
  // Splits the text at each U+0000: "ab\0c" is taken as "ab", the U+0000 by itself, then "c". The
  // pieces between hold none, so Take does not come back here for them.
  Token piece = token;
  std::string_view text = token.text;
  while (!text.empty()) {
    const std::size_t nul = text.find('\0');
    piece.text = text.substr(0, nul);
    if (!piece.text.empty()) {
      Take(piece);
    }
    if (nul == std::string_view::npos) {
      return;
    }
    piece.text = text.substr(nul, 1);
    const Tok tok{piece, Tag::kUnknown};
    if (UsesForeignRules(tok)) {
      // The three bytes are U+FFFD in UTF-8. tok refers to piece and does not copy it, so the text
      // set here is what Dispatch reads.
      piece.text = "\xEF\xBF\xBD";
      Dispatch(tok);
    } else if (mode_ == Mode::kInitial || mode_ == Mode::kBeforeHtml ||
               mode_ == Mode::kBeforeHead || mode_ == Mode::kInHead || mode_ == Mode::kAfterHead) {
      // U+0000 is not white space, so it goes through the early modes one after another and opens
      // html, head and body on the way, until BodyText drops it.
      Dispatch(tok);
    }
    UpdateCdata();
    text.remove_prefix(nul + 1);
  }
}

// Chooses between the foreign rules and the mode's. The end of the page is settled here and does
// not pass through the other modes, so an empty page ends without an implied html or body.
void TreeBuilder::Dispatch(const Tok& tok) {
  if (tok.token.kind == TokenKind::kEndOfFile) {
    if (mode_ == Mode::kText) {
      // A text element left open, such as a title without its end tag, is closed first. InText
      // also restores the earlier mode, so the second Dispatch does not come to this branch again.
      InText(tok);
      Dispatch(tok);
      return;
    }
    if (mode_ == Mode::kInTableText) {
      // The table text mode gets the end of the page before the elements are popped.
      InTableText(tok);
    }
    Finish();
    return;
  }
  if (UsesForeignRules(tok)) {
    InForeign(tok);
  } else {
    Process(mode_, tok);
  }
}

// The switch has no default: a mode added to the enum needs a case here, or its tokens are dropped
// without a sign.
void TreeBuilder::Process(Mode mode, const Tok& tok) {
  switch (mode) {
    case Mode::kInitial:
      Initial(tok);
      return;
    case Mode::kBeforeHtml:
      BeforeHtml(tok);
      return;
    case Mode::kBeforeHead:
      BeforeHead(tok);
      return;
    case Mode::kInHead:
      InHead(tok);
      return;
    case Mode::kAfterHead:
      AfterHead(tok);
      return;
    case Mode::kInBody:
      InBody(tok);
      return;
    case Mode::kText:
      InText(tok);
      return;
    case Mode::kInTable:
      InTable(tok);
      return;
    case Mode::kInTableText:
      InTableText(tok);
      return;
    case Mode::kInCaption:
      InCaption(tok);
      return;
    case Mode::kInColumnGroup:
      InColumnGroup(tok);
      return;
    case Mode::kInTableBody:
      InTableBody(tok);
      return;
    case Mode::kInRow:
      InRow(tok);
      return;
    case Mode::kInCell:
      InCell(tok);
      return;
    case Mode::kInSelect:
      InSelect(tok);
      return;
    case Mode::kInSelectInTable:
      InSelectInTable(tok);
      return;
    case Mode::kAfterBody:
      AfterBody(tok);
      return;
    case Mode::kInFrameset:
      InFrameset(tok);
      return;
    case Mode::kAfterAfterBody:
      AfterAfterBody(tok);
      return;
  }
}

// Elements are popped from the innermost outwards, and End comes last, so whatever the pops tell
// the sink arrives before it.
void TreeBuilder::Finish() {
  while (!open_.Empty()) {
    open_.Pop();
  }
  finished_ = true;
  shown_.End();
}

// Returns a view into the same text, so it lives no longer than the token's characters. " \n a b"
// gives "a b"; text of white space alone gives an empty view.
std::string_view TreeBuilder::AfterWhiteSpace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i])) {
    ++i;
  }
  return text.substr(i);
}

// Sets the mode and sends the token through Dispatch again. For characters, rest replaces the
// text, so white space that the calling mode has dropped is not read twice; for other kinds rest
// is ignored. The local token must outlive the call, because Tok holds only a reference.
void TreeBuilder::Reprocess(Mode mode, const Tok& tok, std::string_view rest) {
  mode_ = mode;
  if (tok.token.kind == TokenKind::kCharacters) {
    Token token = tok.token;
    token.text = rest;
    Dispatch({token, tok.tag});
    return;
  }
  Dispatch(tok);
}

void TreeBuilder::InsertHtml() {
  open_.Push({.tag = Tag::kHtml, .name = "html"});
}

// The head goes on the stack as not shown, the body as shown. The result of Push is not passed on,
// so later code asks the stack what is current and does not take it for granted.
void TreeBuilder::InsertHeadOrBody(Tag tag, std::string_view name,
                                   std::span<const Attribute> attributes) {
  open_.Push({.tag = tag, .name = name, .attributes = attributes, .shown = tag != Tag::kHead});
}

void TreeBuilder::Initial(const Tok& tok) {
  switch (tok.token.kind) {
    case TokenKind::kCharacters: {
      const std::string_view rest = AfterWhiteSpace(tok.token.text);
      if (!rest.empty()) {
        Reprocess(Mode::kBeforeHtml, tok, rest);
      }
      return;
    }
    case TokenKind::kComment:
      return;
    case TokenKind::kDoctype:
      // quirks_ starts as true and any doctype clears it, whatever it names. A page that begins
      // with anything else keeps it, which later lets a table stay inside an open p.
      quirks_ = false;
      mode_ = Mode::kBeforeHtml;
      return;
    case TokenKind::kStartTag:
    case TokenKind::kEndTag:
    case TokenKind::kEndOfFile:
      Reprocess(Mode::kBeforeHtml, tok, {});
      return;
  }
}

void TreeBuilder::BeforeHtml(const Tok& tok) {
  switch (tok.token.kind) {
    case TokenKind::kCharacters: {
      const std::string_view rest = AfterWhiteSpace(tok.token.text);
      if (!rest.empty()) {
        InsertHtml();
        Reprocess(Mode::kBeforeHead, tok, rest);
      }
      return;
    }
    case TokenKind::kComment:
    case TokenKind::kDoctype:
      return;
    case TokenKind::kStartTag:
      if (tok.tag == Tag::kHtml) {
        open_.Push({.tag = Tag::kHtml, .name = "html", .attributes = tok.token.attributes});
        mode_ = Mode::kBeforeHead;
        return;
      }
      break;
    case TokenKind::kEndTag:
      // Most stray end tags are ignored here, but these four open the html element and go on.
      // </br> thus travels through the head's modes to the body, where it is read as a <br>.
      if (tok.tag != Tag::kHead && tok.tag != Tag::kBody && tok.tag != Tag::kHtml &&
          tok.tag != Tag::kBr) {
        return;
      }
      break;
    case TokenKind::kEndOfFile:
      break;
  }
  InsertHtml();
  Reprocess(Mode::kBeforeHead, tok, tok.token.text);
}

void TreeBuilder::BeforeHead(const Tok& tok) {
  switch (tok.token.kind) {
    case TokenKind::kCharacters: {
      const std::string_view rest = AfterWhiteSpace(tok.token.text);
      if (rest.empty()) {
        return;
      }
      InsertHeadOrBody(Tag::kHead, "head", {});
      head_seen_ = true;
      Reprocess(Mode::kInHead, tok, rest);
      return;
    }
    case TokenKind::kComment:
    case TokenKind::kDoctype:
      return;
    case TokenKind::kStartTag:
      if (tok.tag == Tag::kHtml) {
        // The body's rules ignore a second html tag, so its attributes are dropped and the mode
        // stays as it is.
        InBody(tok);
        return;
      }
      if (tok.tag == Tag::kHead) {
        InsertHeadOrBody(Tag::kHead, "head", {});
        head_seen_ = true;
        mode_ = Mode::kInHead;
        return;
      }
      break;
    case TokenKind::kEndTag:
      if (tok.tag != Tag::kHead && tok.tag != Tag::kBody && tok.tag != Tag::kHtml &&
          tok.tag != Tag::kBr) {
        return;
      }
      break;
    case TokenKind::kEndOfFile:
      break;
  }
  InsertHeadOrBody(Tag::kHead, "head", {});
  head_seen_ = true;
  Reprocess(Mode::kInHead, tok, tok.token.text);
}

// The tokenizer gets the element's name, since the matching end tag is what ends the text. If Push
// refuses the element, the mode still changes, to stay in step with the tokenizer, and InText
// drops the characters. original_mode_ must be saved before mode_ is overwritten.
void TreeBuilder::StartText(const Tok& tok, ContentState state, bool shown) {
  NewNode node{.tag = tok.tag,
               .name = tok.token.name,
               .attributes = tok.token.attributes,
               .shown = shown,
               .leaf = true};
  text_pushed_ = open_.Push(node);
  SwitchTokenizer(state, tok.token.name);
  original_mode_ = mode_;
  mode_ = Mode::kText;
}

void TreeBuilder::TellBaseAddress(const Token& token) {
  // A base without href does not count as told, so a later one can still give the address. After
  // the first href the others are ignored, even if its value is empty.
  if (base_told_) return;
  for (const Attribute& attribute : token.attributes) {
    if (attribute.name == "href") {
      base_told_ = true;
      shown_.BaseAddress(attribute.value);
      return;
    }
  }
}

// Also called for single tags by AfterHead and by the body's rules, when the head is no longer
// open. The head is therefore popped only where it is the current element, so that nothing else
// leaves the stack in its place.
void TreeBuilder::InHead(const Tok& tok) {
  const Token& token = tok.token;
  switch (token.kind) {
    case TokenKind::kCharacters: {
      const std::string_view rest = AfterWhiteSpace(token.text);
      if (rest.empty()) {
        return;
      }
      if (open_.CurrentIs(Tag::kHead)) {
        open_.Pop();
      }
      Reprocess(Mode::kAfterHead, tok, rest);
      return;
    }
    case TokenKind::kComment:
    case TokenKind::kDoctype:
      return;
    case TokenKind::kStartTag:
      switch (tok.tag) {
        case Tag::kHtml:
          InBody(tok);
          return;
        case Tag::kBase:
          return TellBaseAddress(tok.token);
        case Tag::kBasefont:
        case Tag::kBgsound:
        case Tag::kLink:
        case Tag::kMeta:
          return;
        case Tag::kTitle:
          // The flag is read before it is set: the first title is passed as shown and each later
          // one as not shown, also when it stands in the body.
          StartText(tok, ContentState::kRcdata, !title_seen_);
          title_seen_ = true;
          return;
        case Tag::kNoscript:
        case Tag::kNoframes:
        case Tag::kStyle:
          // The content of noscript is read as raw text, as in a browser that runs scripts, so
          // tags inside it open no elements.
          StartText(tok, ContentState::kRawtext, false);
          return;
        case Tag::kScript:
          StartText(tok, ContentState::kScriptData, false);
          return;
        case Tag::kTemplate:
          // Never shown; its content is read by the body's rules until its end tag.
          open_.Push({.tag = Tag::kTemplate, .name = "template", .shown = false});
          // The marker keeps formatting elements opened outside the template from being reopened
          // inside it. templates_ counts nested templates, and while it is not zero the rule of
          // one open form is suspended.
          formatting_.AddMarker();
          frameset_ok_ = false;
          ++templates_;
          mode_ = Mode::kInBody;
          return;
        case Tag::kHead:
          return;
        default:
          break;
      }
      break;
    case TokenKind::kEndTag:
      if (tok.tag == Tag::kHead) {
        if (open_.CurrentIs(Tag::kHead)) {
          open_.Pop();
        }
        mode_ = Mode::kAfterHead;
        return;
      }
      if (tok.tag == Tag::kTemplate) {
        if (templates_ == 0 || open_.Find(Tag::kTemplate) == OpenElements::kNone) {
          return;
        }
        // The order matters: the elements left open inside go first, then the template, then the
        // formatting entries down to its marker. The mode before the template was not saved, so
        // ResetMode finds it anew, and that must follow the pops.
        GenerateAllImpliedEndTags();
        open_.PopUntil(Tag::kTemplate);
        formatting_.ClearToMarker();
        --templates_;
        ResetMode();
        return;
      }
      if (tok.tag != Tag::kBody && tok.tag != Tag::kHtml && tok.tag != Tag::kBr) {
        return;
      }
      break;
    case TokenKind::kEndOfFile:
      break;
  }
  if (open_.CurrentIs(Tag::kHead)) {
    open_.Pop();
  }
  // What does not belong in the head ends it: for <p>, the head is popped here, AfterHead opens
  // the body and the body's rules then insert the p.
  Reprocess(Mode::kAfterHead, tok, token.text);
}

void TreeBuilder::AfterHead(const Tok& tok) {
  const Token& token = tok.token;
  switch (token.kind) {
    case TokenKind::kCharacters: {
      const std::string_view rest = AfterWhiteSpace(token.text);
      if (rest.empty()) {
        return;
      }
      InsertHeadOrBody(Tag::kBody, "body", {});
      Reprocess(Mode::kInBody, tok, rest);
      return;
    }
    case TokenKind::kComment:
    case TokenKind::kDoctype:
      return;
    case TokenKind::kStartTag:
      switch (tok.tag) {
        case Tag::kHtml:
          InBody(tok);
          return;
        case Tag::kBody:
          InsertHeadOrBody(Tag::kBody, "body", token.attributes);
          // A body tag in the page rules out a later frameset. The implied body below leaves the
          // flag alone, so a frameset may still replace it until real content comes.
          frameset_ok_ = false;
          mode_ = Mode::kInBody;
          return;
        case Tag::kFrameset:
          mode_ = Mode::kInFrameset;
          return;
        case Tag::kBase:
        case Tag::kBasefont:
        case Tag::kBgsound:
        case Tag::kLink:
        case Tag::kMeta:
        case Tag::kNoframes:
        case Tag::kScript:
        case Tag::kStyle:
        case Tag::kTemplate:
        case Tag::kTitle:
          // Head elements that come after the head are read by its rules without reopening it.
          // mode_ is still kAfterHead, so that is where StartText returns after a script or style.
          InHead(tok);
          return;
        case Tag::kHead:
          return;
        default:
          break;
      }
      break;
    case TokenKind::kEndTag:
      if (tok.tag == Tag::kTemplate) {
        InHead(tok);
        return;
      }
      if (tok.tag != Tag::kBody && tok.tag != Tag::kHtml && tok.tag != Tag::kBr) {
        return;
      }
      break;
    case TokenKind::kEndOfFile:
      break;
  }
  InsertHeadOrBody(Tag::kBody, "body", {});
  Reprocess(Mode::kInBody, tok, token.text);
}

void TreeBuilder::InText(const Tok& tok) {
  switch (tok.token.kind) {
    case TokenKind::kCharacters:
      if (text_pushed_) {
        open_.Text(tok.token.text);
      }
      return;
    case TokenKind::kStartTag:
    case TokenKind::kComment:
    case TokenKind::kDoctype:
      return;
    case TokenKind::kEndTag:
    case TokenKind::kEndOfFile:
      // The tokenizer ends the text at its own element's end tag only.
      if (text_pushed_) {
        open_.Pop();
        text_pushed_ = false;
      }
      mode_ = original_mode_;
      return;
  }
}

// The end tag of the body only changed the mode and popped nothing, so late content still finds
// its elements open. In "</body>x" the x goes back to kInBody and is added as body text.
void TreeBuilder::AfterBody(const Tok& tok) {
  const Token& token = tok.token;
  if (token.kind == TokenKind::kComment || token.kind == TokenKind::kDoctype) {
    return;
  }
  if (token.kind == TokenKind::kCharacters && AfterWhiteSpace(token.text).empty()) {
    InBody(tok);
    return;
  }
  if (tok.IsStart(Tag::kHtml)) {
    InBody(tok);
    return;
  }
  if (tok.IsEnd(Tag::kHtml)) {
    mode_ = Mode::kAfterAfterBody;
    return;
  }
  // Content after the body's end: browsers show it in the body, and so do we.
  Reprocess(Mode::kInBody, tok, token.text);
}

void TreeBuilder::AfterAfterBody(const Tok& tok) {
  const Token& token = tok.token;
  if (token.kind == TokenKind::kComment || token.kind == TokenKind::kDoctype) {
    return;
  }
  if ((token.kind == TokenKind::kCharacters && AfterWhiteSpace(token.text).empty()) ||
      tok.IsStart(Tag::kHtml)) {
    InBody(tok);
    return;
  }
  // A second </html> also ends up here again: the body's rules set kAfterBody and dispatch it once
  // more, and AfterBody returns to this mode.
  Reprocess(Mode::kInBody, tok, token.text);
}

// The mode lasts to the end of the page. Only noframes leaves it for a while, and StartText has
// saved it as the mode to return to.
void TreeBuilder::InFrameset(const Tok& tok) {
  // A frameset shows nothing, and noframes is not shown where frames are: only the tokenizer
  // must still read noframes' content as text.
  if (tok.IsStart(Tag::kNoframes)) {
    StartText(tok, ContentState::kRawtext, false);
  }
}

// Tells from the tag and its attributes alone whether an element is shown; hidden ancestors are
// not looked at. The attribute hidden counts by its presence, whatever its value. Callers of
// StartText may pass a flag of their own, as for title.
bool TreeBuilder::ShownElement(const Tok& tok) const {
  // `hidden` on html or body is not followed: a later html or body tag adds its attributes to
  // the first one, which a stream cannot take back, and a page hidden whole shows nothing.
  const bool page = tok.tag == Tag::kHtml || tok.tag == Tag::kBody;
  for (const Attribute& attribute : tok.token.attributes) {
    if (attribute.name == "hidden" && !page) {
      return false;
    }
  }
  const auto has = [&](std::string_view name) {
    for (const Attribute& attribute : tok.token.attributes) {
      if (attribute.name == name) {
        return true;
      }
    }
    return false;
  };
  switch (tok.tag) {
    case Tag::kArea:
    case Tag::kAudio:
    case Tag::kBase:
    case Tag::kBasefont:
    case Tag::kBgsound:
    case Tag::kCanvas:
    case Tag::kDatalist:
    case Tag::kEmbed:
    case Tag::kFrame:
    case Tag::kFrameset:
    case Tag::kHead:
    case Tag::kIframe:
    case Tag::kLink:
    case Tag::kMeta:
    case Tag::kNoembed:
    case Tag::kNoframes:
    case Tag::kNoscript:
    case Tag::kObject:
    case Tag::kParam:
    case Tag::kRp:
    case Tag::kScript:
    case Tag::kSource:
    case Tag::kStyle:
    case Tag::kTemplate:
    case Tag::kTitle:
    case Tag::kTrack:
    case Tag::kVideo:
      return false;
    case Tag::kDialog:
      return has("open");
    case Tag::kInput:
      for (const Attribute& attribute : tok.token.attributes) {
        if (attribute.name == "type") {
          const std::string_view v = attribute.value;
          // The length is tested first, so the six indexes stay inside the value. Setting bit 0x20
          // turns a capital letter into a small one ('H' is 0x48, 'h' is 0x68), so "HIDDEN"
          // matches as well.
          return !(v.size() == 6 && (v[0] | 0x20) == 'h' && (v[1] | 0x20) == 'i' &&
                   (v[2] | 0x20) == 'd' && (v[3] | 0x20) == 'd' && (v[4] | 0x20) == 'e' &&
                   (v[5] | 0x20) == 'n');
        }
      }
      return true;
    default:
      return true;
  }
}

// Pushes the element and returns false if the stack refuses it, in which case Current() is still
// the parent. Callers must not change modes or list the element as formatting after a false.
bool TreeBuilder::Insert(const Tok& tok, bool leaf) {
  const bool shown = ShownElement(tok);
  bool summary = false;
  if (!open_.Empty() && tok.tag == Tag::kSummary) {
    // A closed details shows its first summary only (its content is hidden, see below).
    OpenNode& parent = open_.Current();
    // Read before the next line sets summary_seen: the first summary gets true, a second one
    // false. The flag is set on open details too, but has no effect there.
    summary = parent.closed_details && parent.emitted && !parent.summary_seen;
    parent.summary_seen = true;
  }
  const NewNode node{.tag = tok.tag,
                     .name = tok.token.name,
                     .attributes = tok.token.attributes,
                     .shown = shown,
                     .leaf = leaf,
                     .hold = tok.tag == Tag::kTable,
                     .shown_in_hidden = summary};
  if (!open_.Push(node, foster_)) {
    return false;
  }
  OpenNode& added = open_.Current();
  if (tok.tag == Tag::kDetails) {
    bool open = false;
    for (const Attribute& attribute : tok.token.attributes) {
      open = open || attribute.name == "open";
    }
    added.closed_details = !open;
    // Joined with the old value, so an open details inside hidden content does not start to show
    // its own.
    added.shows_content = added.shows_content && open;
  }
  if (leaf) {
    open_.Pop();
  }
  return true;
}

// A p outside the nearest button is out of this scope and stays open: in <p><button><div> the div
// closes nothing. Formatting elements popped along with the p remain listed and can be reopened.
void TreeBuilder::ClosePInButtonScope() {
  if (open_.InScope(Tag::kP, Scope::kButton)) {
    GenerateImpliedEndTags(Tag::kP);
    open_.PopUntil(Tag::kP);
  }
}

// Pops elements whose end tag may be left out, up to the first that is not of this kind or has the
// tag except. With ul, li, p open and except li, the p is popped and the li stays for the caller
// to pop.
void TreeBuilder::GenerateImpliedEndTags(Tag except) {
  while (!open_.Empty()) {
    const OpenNode& node = open_.Current();
    if (node.ns != Namespace::kHtml || node.tag == except) {
      return;
    }
    switch (node.tag) {
      case Tag::kDd:
      case Tag::kDt:
      case Tag::kLi:
      case Tag::kOptgroup:
      case Tag::kOption:
      case Tag::kP:
      case Tag::kRb:
      case Tag::kRp:
      case Tag::kRt:
      case Tag::kRtc:
        open_.Pop();
        break;
      default:
        return;
    }
  }
}

// Adds the parts of a table to the implied end tags. With table, tbody, tr, td, p open, the inner
// call pops the p, the switch pops td, tr and tbody in turn, and the table stops the loop.
void TreeBuilder::GenerateAllImpliedEndTags() {
  while (!open_.Empty()) {
    GenerateImpliedEndTags();
    if (open_.Empty()) {
      return;
    }
    const OpenNode& node = open_.Current();
    if (node.ns != Namespace::kHtml) {
      return;
    }
    switch (node.tag) {
      case Tag::kCaption:
      case Tag::kColgroup:
      case Tag::kTbody:
      case Tag::kTd:
      case Tag::kTfoot:
      case Tag::kTh:
      case Tag::kThead:
      case Tag::kTr:
        open_.Pop();
        break;
      default:
        return;
    }
  }
}

// Pops through the nearest heading of any level, so </h3> can close an h2. Callers check first
// that a heading is in scope; without one the whole stack would be emptied.
void TreeBuilder::PopUntilHeading() {
  while (!open_.Empty()) {
    const OpenNode& node = open_.Current();
    // Worked out before the pop, since node refers to the entry that the pop takes away.
    const bool heading = node.ns == Namespace::kHtml && IsHeading(node.tag);
    open_.Pop();
    if (heading) {
      return;
    }
  }
}

void TreeBuilder::SwitchTokenizer(ContentState state, std::string_view name) {
  tokenizer_.SwitchTo(state, name);
}

// CDATA sections exist only in SVG and MathML. The tokenizer is told only when the answer changes,
// so cdata_allowed_ must always match what it was last told.
void TreeBuilder::UpdateCdata() {
  const OpenNode* current = AdjustedCurrent();
  const bool allowed = current != nullptr && current->ns != Namespace::kHtml;
  if (allowed != cdata_allowed_) {
    cdata_allowed_ = allowed;
    tokenizer_.AllowCdata(allowed);
  }
}

}  // namespace velmorin::readable
